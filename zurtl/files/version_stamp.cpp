#include <zurtl/files/version_stamp.h>

#include <zurtl/core/application_data.h>
#include <zurtl/core/time/calendar_time.h>

namespace io {

VersionStamp::VersionStamp(const com::zustring& product) {
    const rtl::ApplicationData& application = *rtl::ApplicationData::GetInstance();
    m_product = product.empty() ? application.m_applicationName : product;
    m_secondName = application.m_text1;
    m_thirdName = application.m_text2;
    m_firstNumber = static_cast<unsigned>(application.m_number1);
    m_secondNumber = static_cast<unsigned>(application.m_number2);
    m_stamp = FormatLocalTime(ZuTime(ZuTime::CurTime{}).GetTimeT());
}

com::zustring VersionStamp::FormatLocalTime(std::int64_t seconds) {
    const ZuTime local(seconds);
    return com::fmt("%04d-%02d-%02d %02d:%02d:%02d", local.GetYear(), local.GetMonth(), local.GetDay(), local.GetHour(),
                    local.GetMinute(), local.GetSecond());
}

} // namespace io
