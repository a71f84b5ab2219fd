/*
 * Checks the com pointer tests against memory whose access rights are known: locals, heap,
 * constants, code, null and a page without access. GuardedPages places an inaccessible page right
 * behind a usable one, so a check that looks one byte too far, or stops too early, gives the wrong
 * answer.
 */
#include <zurtl/core/system/pointer_checks.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// Two pages: the first readable and writable, the second inaccessible.
class GuardedPages {
public:
    GuardedPages() : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
        // Both pages come from one mapping, which guarantees that the guard page follows the first
        // without a gap.
        void* memory = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping leaves base_ null; the destructor then unmaps nothing, and the test
        // stops at its ASSERT.
        base_ = memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
        if (base_) ::mprotect(base_ + page_, page_, PROT_NONE);
    }
    ~GuardedPages() {
        if (base_) ::munmap(base_, 2 * page_);
    }
    char* base() const { return base_; }
    char* guard() const { return base_ + page_; }
    std::size_t page() const { return page_; }

private:
    std::size_t page_;
    char* base_ = nullptr;
};

void SomeCode() {}

} // namespace

TEST(PointerChecks, TellUsableMemoryFromUnusable) {
    int local = 0;
    const auto heap = std::make_unique<char[]>(64);
    static const char kConstantText[] = "read-only text";

    EXPECT_TRUE(com::IsGoodReadPointer(&local, sizeof local));
    EXPECT_TRUE(com::IsGoodWritePointer(&local, sizeof local));
    EXPECT_TRUE(com::IsGoodWritePointer(heap.get(), 64));
    EXPECT_TRUE(com::IsGoodReadPointer(kConstantText, sizeof kConstantText));
    // Constants lie in read-only memory, so reading is fine while writing must be reported as bad.
    EXPECT_TRUE(com::IsBadWritePointer(const_cast<char*>(kConstantText), 1));
    EXPECT_TRUE(com::IsGoodCodePointer(reinterpret_cast<const void*>(&SomeCode)));
    // Heap memory can be read and written but not executed.
    EXPECT_TRUE(com::IsBadCodePointer(heap.get()));

    EXPECT_TRUE(com::IsBadReadPointer(nullptr, 1));
    EXPECT_TRUE(com::IsBadWritePointer(nullptr, 1));
    EXPECT_TRUE(com::IsBadCodePointer(nullptr));
    EXPECT_TRUE(com::IsBadStringPointer(nullptr, 10));
    // A length of zero covers no byte, so even null is not bad.
    EXPECT_FALSE(com::IsBadReadPointer(nullptr, 0));
    EXPECT_FALSE(com::IsBadStringPointer(nullptr, 0));
}

TEST(PointerChecks, StopAtAnInaccessiblePage) {
    const GuardedPages pages;
    ASSERT_NE(pages.base(), nullptr);
    const std::size_t page = pages.page();
    EXPECT_TRUE(com::IsGoodReadPointer(pages.base(), static_cast<unsigned>(page)));
    EXPECT_TRUE(com::IsBadReadPointer(pages.base(), static_cast<unsigned>(page + 1)));
    // The first four bytes are writable and the last four lie in the guard page; one bad part
    // makes the whole range bad.
    EXPECT_TRUE(com::IsBadWritePointer(pages.guard() - 4, 8));
    EXPECT_TRUE(com::IsBadReadPointer(pages.guard(), 1));

    // A text of four characters right before the guard page, with and without its terminator.
    char* text = pages.guard() - 4;
    std::memcpy(text, "abcd", 4);
    EXPECT_TRUE(com::IsBadStringPointer(text, 100));
    // The limit of 4 ends the scan right before the guard page, so the missing terminator does not
    // matter.
    EXPECT_FALSE(com::IsBadStringPointer(text, 4));
    text[3] = '\0';
    // Now the scan ends at the terminator in the last usable byte and never gets near the limit of
    // 100.
    EXPECT_FALSE(com::IsBadStringPointer(text, 100));
}
