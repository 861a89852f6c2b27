// The Encrypt and Decrypt commands from the top, on a scripted UI: passwords
// and answers in, files, messages and the panel's selection out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fm/crypt/crypt_commands.h"
#include "fm/crypt/crypt_probe.h"
#include "fm/operations/op_fixture.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

// The command's messages are compared as whole strings against ui.messages, so any change of
// wording or of the "|" and "||" separators breaks every case that expects one of these.
constexpr const char* kTooShort = "Minimum password length is 4.||Please select a different password.";
constexpr const char* kTooShortAgain = "Minimum password length is 4.||Please re-enter.";
constexpr const char* kMismatch = "Password do not match.||Encryption aborted.";
constexpr const char* kRefused = "File not encrypted, or invalid|password entered.  File skipped.";

// EncryptedNames and UntouchedNames walk this array, so each expected name list in the cases must
// keep this order, e.g. {"A1.TXT", "A3.TXT"}.
const char* const kNames[] = {"A1.TXT", "A2.TXT", "A3.TXT"};

struct CryptCommandFixture : OpFixture {
    CryptCommandFixture() {
        config.DeleteDefaultsToYes = 1;
        for (const char* n : kNames) tmp.WriteFile(n, Plain(n));
        // The panel holds the three files at 1-based indexes 1 to 3 and the directory SUB at 4,
        // the index NothingOpensOnADirectoryOrWithoutDialogs puts the cursor on.
        FillPanel(left, {{"A1.TXT"}, {"A2.TXT"}, {"A3.TXT"}, {"SUB", DosStamp(2020, 1, 1), true}});
    }
    // Long enough to be worth compressing, so the method chosen shows in the files.
    static std::string Plain(std::string_view name) {
        std::string text;
        // Each line is 12 + 6 + 2 = 20 bytes, so every file holds 400 bytes, and the text depends
        // only on the name, so UntouchedNames can rebuild it to compare.
        for (int line = 0; line < 20; ++line) text += "the text of " + std::string(name) + "\r\n";
        return text;
    }
    void Mark(std::initializer_list<int> indexes) {
        // Indexes are 1-based as the panel counts them; an index of 0 would turn into a huge
        // size_t and fall outside entries.
        for (int i : indexes) left.Select(left.entries[static_cast<size_t>(i - 1)], true);
    }
    bool Encrypted(std::string_view name) { return IsEncryptedFile(dos, "C:\\" + std::string(name)); }
    std::vector<std::string> EncryptedNames() {
        std::vector<std::string> out;
        for (const char* n : kNames)
            if (Encrypted(n)) out.emplace_back(n);
        return out;
    }
    std::vector<std::string> UntouchedNames() {
        std::vector<std::string> out;
        for (const char* n : kNames)
            if (tmp.ReadFile(n) == Plain(n)) out.emplace_back(n);
        return out;
    }
};

using Names = std::vector<std::string>;
using Typed = std::vector<std::optional<std::string>>;

// Each case builds a fresh fixture; the scripted passwords and answers are queues taken in order,
// and nullopt stands for Esc at that box.
TEST(CryptCommandsScripted, EncryptAsksTwiceConfirmsAndTreatsTheMarkedFiles) {
    struct Case {
        const char* name;
        std::vector<int> marked;  // none: the file under the cursor (the first)
        Typed passwords;
        std::vector<OpAnswer> confirm;
        Names boxes;  // which box asked, in order
        Names messages;
        Names encrypted;
    };
    const Names kDialogAndVerify = {"dialog", "verification"};
    const Case cases[] = {
        {"marked set", {1, 3}, {"Tiger7", "Tiger7"}, {OpAnswer::Yes}, kDialogAndVerify, {}, {"A1.TXT", "A3.TXT"}},
        {"file under the cursor", {}, {"Tiger7", "Tiger7"}, {OpAnswer::Yes}, kDialogAndVerify, {}, {"A1.TXT"}},
        {"Esc at the password", {1, 2}, {std::nullopt}, {}, {"dialog"}, {}, {}},
        {"Esc at the verification", {1, 2}, {"Tiger7", std::nullopt}, {}, kDialogAndVerify, {}, {}},
        {"too short, then a good one",
         {2},
         {"abc", "Tiger7", "Tiger7"},
         {OpAnswer::Yes},
         {"dialog", "dialog", "verification"},
         {kTooShort},
         {"A2.TXT"}},
        {"too short at the verification",
         {2},
         {"Tiger7", "Ti", "Tiger7"},
         {OpAnswer::Yes},
         {"dialog", "verification", "verification"},
         {kTooShortAgain},
         {"A2.TXT"}},
        {"verification differs", {1, 2}, {"Tiger7", "Tiger8"}, {}, kDialogAndVerify, {kMismatch}, {}},
        {"No at the confirmation", {1, 2}, {"Tiger7", "Tiger7"}, {OpAnswer::No}, kDialogAndVerify, {}, {}},
        {"Esc at the confirmation", {1, 2}, {"Tiger7", "Tiger7"}, {OpAnswer::Cancel}, kDialogAndVerify, {}, {}},
    };
    // Every case gets its own fixture, so files, marks and the recorded boxes and messages of one
    // case never reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptCommandFixture f;
        for (int i : c.marked) f.Mark({i});
        f.ui.passwords.assign(c.passwords.begin(), c.passwords.end());
        f.ui.answers.assign(c.confirm.begin(), c.confirm.end());
        const OpResult r = EncryptCommand(f.ctx);

        // Whatever the outcome, the crypt dialog opens exactly once; its file count is 1 for the
        // cursor file when nothing is marked, else the number marked.
        ASSERT_EQ(f.ui.cryptPrompts.size(), 1u);
        EXPECT_TRUE(f.ui.cryptPrompts[0].encrypt);
        EXPECT_EQ(f.ui.cryptPrompts[0].files, c.marked.empty() ? 1 : static_cast<int>(c.marked.size()));
        EXPECT_EQ(f.ui.cryptPrompts[0].dir, "C:\\");
        EXPECT_EQ(f.ui.passwordBoxes, c.boxes);
        EXPECT_EQ(f.ui.messages, c.messages);
        // A password left in the queue would mean the command stopped asking earlier than the case
        // expects.
        EXPECT_TRUE(f.ui.passwords.empty()) << "every scripted password was asked for";
        EXPECT_EQ(f.EncryptedNames(), c.encrypted);
        EXPECT_EQ(f.UntouchedNames().size() + c.encrypted.size(), 3u) << "a file is either encrypted or unchanged";
        // Every case that encrypts nothing is a cancel or a refusal, and those must ask for no
        // refresh at all.
        const bool worked = !c.encrypted.empty();
        EXPECT_EQ(r.refresh, worked ? kRefreshEverything : kRefreshNothing);
        // The treated files lose their marks; a cancelled command leaves them all.
        EXPECT_EQ(f.left.selectedCount, worked ? 0 : static_cast<int>(c.marked.size()));
    }
}

TEST(CryptCommandsScripted, ConfirmationNamesTheFileOrCountsTheMarked) {
    // Without marks the confirmation names the cursor file A1.TXT; with 2 and 3 marked it counts 2
    // files. No is answered, so nothing is written either way.
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        CryptCommandFixture f;
        if (several) f.Mark({2, 3});
        f.ui.passwords = {"Tiger7", "Tiger7"};
        f.ui.answers = {OpAnswer::No};
        EncryptCommand(f.ctx);
        ASSERT_EQ(f.ui.questions.size(), 1u);
        EXPECT_EQ(f.ui.questions[0], several ? "About to encrypt 2 files in|C:\\.|Are you sure?"
                                             : "About to encrypt \"A1.TXT\" in path|C:\\.|Are you sure?");
    }
}

TEST(CryptCommandsScripted, DecryptGivesBackThePlainFilesOnlyForTheRightPassword) {
    // Method 2 compresses: Plain is 400 bytes of repeated text, so the header's Compressed flag
    // shows which method was used.
    for (const int method : {1, 2}) {
        SCOPED_TRACE(method);
        CryptCommandFixture f;
        f.Mark({1, 2, 3});
        f.ui.passwords = {"Tiger7", "Tiger7"};
        f.ui.answers = {OpAnswer::Yes};
        f.ui.cryptMethod = method;
        EncryptCommand(f.ctx);
        ASSERT_EQ(f.EncryptedNames().size(), 3u);
        CryptHeader header;
        ASSERT_EQ(ReadCryptHeader(f.dos, "C:\\A1.TXT", header), kDosOk);
        EXPECT_EQ(header.Compressed(), method == 2);
        // Kept to show below that a refused decryption leaves the encrypted bytes exactly as they
        // were.
        const std::string encrypted = f.tmp.ReadFile("A2.TXT");

        // The wrong password (other letter case): every file is refused and kept.
        f.Mark({1, 2, 3});
        // Differs from the real password only in letter case and is still refused, so the command
        // does not fold case before using it.
        f.ui.passwords = {"tiger7"};
        DecryptCommand(f.ctx);
        // cryptPrompts keeps every prompt since the fixture was built, so the decrypt prompt is
        // the second one.
        ASSERT_EQ(f.ui.cryptPrompts.size(), 2u);
        EXPECT_FALSE(f.ui.cryptPrompts[1].encrypt);
        EXPECT_EQ(f.ui.cryptPrompts[1].files, 3);
        EXPECT_EQ(f.ui.messages, (Names{kRefused, kRefused, kRefused}));
        EXPECT_EQ(f.tmp.ReadFile("A2.TXT"), encrypted);

        // The right one: one box (no verification, no confirmation) and the plain files back.
        f.ui.passwordBoxes.clear();
        f.Mark({1, 2, 3});
        f.ui.passwords = {"Tiger7"};
        const OpResult r = DecryptCommand(f.ctx);
        EXPECT_EQ(f.ui.passwordBoxes, Names{"dialog"});
        EXPECT_EQ(f.UntouchedNames().size(), 3u);
        EXPECT_EQ(r.refresh, kRefreshEverything);
        EXPECT_EQ(f.ui.questions.size(), 1u) << "only the encryption asked for a confirmation";
    }
}

// Decrypt over three marked files, each left in a state of its own: only the
// files that now hold their plain text lose their marks.
TEST(CryptCommandsScripted, DecryptDeselectsOnlyTheFilesDone) {
    struct Case {
        const char* name;
        std::function<void(CryptCommandFixture&)> before;  // after all three are encrypted
        std::vector<FailAnswer> failAnswers;
        Names stillMarked;
    };
    // Cutting the last 3 bytes of the encrypted A2 makes its decryption fail, so the failure
    // prompt is shown and answered from failAnswers.
    const auto damage = [](CryptCommandFixture& f) {
        const std::string enc = f.tmp.ReadFile("A2.TXT");
        f.tmp.WriteFile("A2.TXT", enc.substr(0, enc.size() - 3));
    };
    // Stop ends the command at A2, so A3 is never reached and keeps its mark; a file with a second
    // name is left alone without any failure prompt.
    const Case cases[] = {
        {"all done", [](CryptCommandFixture&) {}, {}, {}},
        {"one not encrypted (refused)", [](CryptCommandFixture& f) { f.tmp.WriteFile("A2.TXT", "plain"); }, {}, {"A2.TXT"}},
        {"one damaged, skipped", damage, {FailAnswer::Skip}, {"A2.TXT"}},
        {"one damaged, Retry then Skip", damage, {FailAnswer::Retry, FailAnswer::Skip}, {"A2.TXT"}},
        {"one damaged, Stop: the rest untouched", damage, {FailAnswer::Stop}, {"A2.TXT", "A3.TXT"}},
        {"one with another name, left alone",
         [](CryptCommandFixture& f) { ASSERT_EQ(link((f.tmp / "A2.TXT").c_str(), (f.tmp / "OTHER.TXT").c_str()), 0); },
         {},
         {"A2.TXT"}},
        {"one changed while it is read",
         [](CryptCommandFixture& f) {
             // Once the first is done, before the second one's copy is flushed.
             f.dos.Faults().Watch([&f, done = false](DosCall call) mutable {
                 // The watcher sees every DOS call but acts once, on the first Flush after A1
                 // holds its plain text again, which is while A2 is being processed.
                 if (done || call != DosCall::Flush || f.tmp.ReadFile("A1.TXT") != CryptCommandFixture::Plain("A1.TXT"))
                     return;
                 done = true;
                 const std::string enc = f.tmp.ReadFile("A2.TXT");
                 f.tmp.WriteFile("A2.TXT", enc + "appended meanwhile");
             });
         },
         {FailAnswer::Skip},
         {"A2.TXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptCommandFixture f;
        f.Mark({1, 2, 3});
        f.ui.passwords = {"Tiger7", "Tiger7"};
        f.ui.answers = {OpAnswer::Yes};
        EncryptCommand(f.ctx);
        // Encryption must have unmarked all three files, so the marks set next are exactly those
        // the decryption starts from.
        ASSERT_EQ(f.EncryptedNames().size(), 3u);
        ASSERT_EQ(f.left.selectedCount, 0);

        c.before(f);
        f.Mark({1, 2, 3});
        f.ui.passwords = {"Tiger7"};
        f.ui.failAnswers.assign(c.failAnswers.begin(), c.failAnswers.end());
        DecryptCommand(f.ctx);
        // Removes the watcher installed by the case's before step once the command is over.
        f.dos.Faults().Reset();
        Names marked;
        for (const FileEntry& e : f.left.entries)
            if (e.selected) marked.push_back(e.name);
        EXPECT_EQ(marked, c.stillMarked);
        // Retry then Skip shows the failure twice, so the count of failures must equal the count
        // of queued answers.
        EXPECT_EQ(f.ui.failures.size(), c.failAnswers.size()) << testing::PrintToString(f.ui.failures);
        EXPECT_EQ(f.left.selectedCount, static_cast<int>(c.stillMarked.size()));
        for (const char* n : kNames) {
            const bool markedNow = std::find(marked.begin(), marked.end(), n) != marked.end();
            // A file done holds its plain text; one still marked holds what it held before.
            if (!markedNow) {
                EXPECT_EQ(f.tmp.ReadFile(n), CryptCommandFixture::Plain(n)) << n;
            }
        }
    }
}

TEST(CryptCommandsScripted, NothingOpensOnADirectoryOrWithoutDialogs) {
    CryptCommandFixture f;
    // Index 4 is the directory SUB; neither command may open a dialog there, so cryptPrompts stays
    // empty.
    f.left.cursor = 4;  // SUB
    EXPECT_EQ(EncryptCommand(f.ctx).refresh, kRefreshNothing);
    EXPECT_EQ(DecryptCommand(f.ctx).refresh, kRefreshNothing);
    EXPECT_TRUE(f.ui.cryptPrompts.empty());

    // A UI that shows no dialogs: the command does nothing.
    struct Silent : ScriptedOpUi {
        // A null result stands for a UI with no dialogs; the command must then stop without
        // writing anything.
        std::unique_ptr<CryptDialogs> OpenCryptDialogs(const CryptPrompt&) override { return nullptr; }
    } silent;
    f.left.cursor = 1;
    // Same drive, config, session and panels as the fixture, but with the silent UI; the fields
    // follow OpContext's member order.
    OpContext quiet{f.dos, f.config, f.session, f.left, f.right, f.abortRequested, silent};
    EXPECT_EQ(EncryptCommand(quiet).refresh, kRefreshNothing);
    EXPECT_EQ(f.UntouchedNames().size(), 3u);
}

}  // namespace
}  // namespace wyn::test
