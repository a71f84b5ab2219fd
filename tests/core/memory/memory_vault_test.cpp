#include <zurtl/core/memory/memory_vault.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <numeric>
#include <optional>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(std::size_t size, unsigned char first) {
    std::vector<unsigned char> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Both back ends answer the same contract.
class Vault : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        vault_ = GetParam() ? new ZuMemoryVault(static_cast<ZuFileManager*>(nullptr))
                            : new ZuMemoryVault(static_cast<ZuMemManager*>(nullptr));
    }
    void TearDown() override { EXPECT_EQ(vault_->Release(), 0u); }

    ZuMemoryVault* vault_ = nullptr;
};

TEST_P(Vault, RestoresTheStoredSizeOnly) {
    const auto data = Bytes(100, 1);
    const auto handle = vault_->BackUp(data.data(), 100);
    ASSERT_NE(handle, 0u);
    std::vector<unsigned char> back(100);
    EXPECT_EQ(vault_->Restore(handle, back.data(), 100), rtl::kOk);
    EXPECT_EQ(back, data);
    EXPECT_EQ(vault_->Restore(handle, back.data(), 50), rtl::kFail);
    std::vector<unsigned char> untouched(100, 0xEE);
    EXPECT_EQ(vault_->Restore(handle, untouched.data(), 0), rtl::kOk);
    EXPECT_EQ(untouched, std::vector<unsigned char>(100, 0xEE));
}

TEST_P(Vault, RefusesEmptyRequestsAndUnknownHandles) {
    const unsigned char byte = 7;
    unsigned char buffer = 0;
    EXPECT_EQ(vault_->BackUp(nullptr, 10), 0u);
    EXPECT_EQ(vault_->BackUp(&byte, 0), 0u);
    EXPECT_EQ(vault_->Reserve(0), 0u);
    EXPECT_EQ(vault_->Restore(0, &buffer, 1), rtl::kFail);
    EXPECT_EQ(vault_->Restore(12345, &buffer, 1), rtl::kFail);
    EXPECT_EQ(vault_->UpdateRange(12345, 0, &byte, 1), rtl::kFail);
    EXPECT_EQ(vault_->ReleaseHandle(0), rtl::kOk);
    EXPECT_EQ(vault_->ReleaseHandle(12345), rtl::kFail);
}

TEST_P(Vault, UpdatesInsideTheCopyOnly) {
    const auto data = Bytes(16, 0);
    const auto handle = vault_->BackUp(data.data(), 16);
    const std::array<unsigned char, 4> patch = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(vault_->UpdateRange(handle, 12, patch.data(), 4), rtl::kOk);
    EXPECT_EQ(vault_->UpdateRange(handle, 13, patch.data(), 4), rtl::kFail);
    // An offset near 2^32 must not wrap around into the copy.
    EXPECT_EQ(vault_->UpdateRange(handle, 0xFFFFFFFEu, patch.data(), 4), rtl::kFail);
    EXPECT_EQ(vault_->UpdateRange(handle, 0, nullptr, 4), rtl::kFail);

    auto expected = data;
    std::copy(patch.begin(), patch.end(), expected.begin() + 12);
    std::vector<unsigned char> back(16);
    EXPECT_EQ(vault_->Restore(handle, back.data(), 16), rtl::kOk);
    EXPECT_EQ(back, expected);
}

TEST_P(Vault, ReservedRoomTakesUpdatesAndReleasedHandlesNoLongerRestore) {
    const auto handle = vault_->Reserve(8);
    ASSERT_NE(handle, 0u);
    const auto data = Bytes(8, 40);
    EXPECT_EQ(vault_->UpdateRange(handle, 0, data.data(), 8), rtl::kOk);
    std::vector<unsigned char> back(8);
    EXPECT_EQ(vault_->Restore(handle, back.data(), 8), rtl::kOk);
    EXPECT_EQ(back, data);

    EXPECT_EQ(vault_->ReleaseHandle(handle), rtl::kOk);
    EXPECT_EQ(vault_->ReleaseHandle(handle), rtl::kFail);
    EXPECT_EQ(vault_->Restore(handle, back.data(), 8), rtl::kFail);
    EXPECT_EQ(vault_->UpdateRange(handle, 0, data.data(), 8), rtl::kFail);
}

TEST_P(Vault, HandlesAreSmallNumbersAndTheCountKeepsTheVault) {
    const unsigned char byte = 1;
    EXPECT_EQ(vault_->BackUp(&byte, 1), 1u);
    EXPECT_EQ(vault_->BackUp(&byte, 1), 2u);
    EXPECT_EQ(vault_->AddRef(), 2u);
    EXPECT_EQ(vault_->Release(), 1u);
    unsigned char back = 0;
    EXPECT_EQ(vault_->Restore(2, &back, 1), rtl::kOk);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, Vault, testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(DiscVault, ReusesAReleasedRangeWithItsHandleAndNewSize) {
    auto* vault = new ZuMemoryVault(static_cast<ZuFileManager*>(nullptr));
    const auto big = Bytes(100, 0);
    const auto first = vault->BackUp(big.data(), 100);
    const auto second = vault->BackUp(big.data(), 30);
    EXPECT_EQ(vault->ReleaseHandle(first), rtl::kOk);

    const auto small = Bytes(60, 100);
    EXPECT_EQ(vault->BackUp(small.data(), 60), first);
    std::vector<unsigned char> back(60);
    EXPECT_EQ(vault->Restore(first, back.data(), 100), rtl::kFail);
    EXPECT_EQ(vault->Restore(first, back.data(), 60), rtl::kOk);
    EXPECT_EQ(back, small);
    // The second copy, stored after the first range, is untouched by the reuse.
    std::vector<unsigned char> other(30);
    EXPECT_EQ(vault->Restore(second, other.data(), 30), rtl::kOk);
    EXPECT_EQ(other, Bytes(30, 0));
    EXPECT_EQ(vault->Release(), 0u);
}

TEST(DiscVault, LeavesNoFileBehind) {
    const auto folder = std::filesystem::temp_directory_path() / "zurtl-vault-test";
    std::filesystem::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
    auto* vault = new ZuMemoryVault(static_cast<ZuFileManager*>(nullptr));
    const unsigned char byte = 5;
    EXPECT_NE(vault->BackUp(&byte, 1), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    vault->Release();
    unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

// For its scope, files of the process take `budget` bytes and no more, as on a full disk; a write beyond fails.
class DiskLimit {
public:
    explicit DiskLimit(rlim_t budget) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit = {budget, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

private:
    rlimit previous_ = {};
    sighandler_t previousHandler_ = nullptr;
};

TEST(DiscVault, EveryWriteThatTheDiskRefusesIsReported) {
    // A small document: one copy, a reserved range filled afterwards, another copy; 80 bytes of file in all.
    const auto first = Bytes(40, 0);
    const auto filled = Bytes(24, 100);
    const auto last = Bytes(16, 200);
    constexpr rlim_t kWholeDocument = 40 + 24 + 16;
    for (rlim_t budget = 0; budget <= kWholeDocument; ++budget) {
        SCOPED_TRACE(budget);
        auto* vault = new ZuMemoryVault(static_cast<ZuFileManager*>(nullptr));
        std::uint32_t firstHandle = 0;
        std::uint32_t reserved = 0;
        std::uint32_t lastHandle = 0;
        std::optional<rtl::Status> fill;
        {
            const DiskLimit disk(budget);
            firstHandle = vault->BackUp(first.data(), 40);
            reserved = vault->Reserve(24);
            if (reserved != 0) fill = vault->UpdateRange(reserved, 0, filled.data(), 24);
            lastHandle = vault->BackUp(last.data(), 16);
        }
        // What was reported as stored must come back whole.
        const auto restores = [vault](std::uint32_t handle, const std::vector<unsigned char>& expected) {
            std::vector<unsigned char> back(expected.size());
            return vault->Restore(handle, back.data(), static_cast<unsigned>(back.size())) == rtl::kOk &&
                   back == expected;
        };
        EXPECT_TRUE(firstHandle == 0 || restores(firstHandle, first));
        EXPECT_TRUE(fill != rtl::kOk || restores(reserved, filled));
        EXPECT_TRUE(lastHandle == 0 || restores(lastHandle, last));
        const bool allStored = firstHandle != 0 && fill == rtl::kOk && lastHandle != 0;
        EXPECT_EQ(allStored, budget >= kWholeDocument);
        EXPECT_EQ(vault->Release(), 0u);
    }
}

} // namespace
