// The main of every test program: GoogleTest, with what a test writes to standard output (the
// text console's mirror above all) held back and shown only when that test fails, so a passing
// run prints only the test results. Linked into each program by glimmer_test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

class HoldBackOutput : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::fflush(stdout);
        Held = std::tmpfile();
        if (Held == nullptr) return;
        Saved = dup(STDOUT_FILENO);
        dup2(fileno(Held), STDOUT_FILENO);
    }

    // Called before the result printer's end of the test, so the output comes before its verdict.
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (Held == nullptr) return;
        std::fflush(stdout);
        dup2(Saved, STDOUT_FILENO);
        close(Saved);
        if (info.result()->Failed()) {
            std::rewind(Held);
            char buffer[4096];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, Held)) std::fwrite(buffer, 1, n, stdout);
            std::fflush(stdout);
        }
        std::fclose(Held);
        Held = nullptr;
    }

    std::FILE* Held = nullptr;
    int Saved = -1;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HoldBackOutput);
    return RUN_ALL_TESTS();
}
