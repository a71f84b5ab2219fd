#include <zurtl/files/version_stamp.h>

#include <zurtl/core/application_data.h>
#include <zurtl/platform/local_time.h>

namespace io {

VersionStamp::VersionStamp(const com::zustring& product) {
    const rtl::ApplicationData& application = *rtl::ApplicationData::GetInstance();
    m_product = product.empty() ? application.m_applicationName : product;
    m_secondName = application.m_text1;
    m_thirdName = application.m_text2;
    m_firstNumber = static_cast<unsigned>(application.m_number1);
    m_secondNumber = static_cast<unsigned>(application.m_number2);
    m_stamp = FormatLocalTime(platform::Now());
}

com::zustring VersionStamp::FormatLocalTime(std::time_t seconds) {
    const platform::CalendarTime local = platform::LocalTime(seconds);
    return com::fmt("%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour, local.minute,
                    local.second);
}

} // namespace io
