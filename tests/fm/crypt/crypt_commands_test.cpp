// The Encrypt and Decrypt commands in the program, headless: keys in, screens out.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/command_table.h"
#include "fm/crypt/crypt_probe.h"
#include "fm/fm_fixture.h"
#include "kit/input.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Each is paired with its character code in Enter and Esc; typed text in Keys uses scan code 0
// with the character alone.
constexpr uint8_t kScanEnter = 0x1C, kScanEsc = 0x01;

struct CryptScreens : FmFixture {
    // Each time the program waits for a key, the screen is kept and the next
    // key of the script is given; afterIdle runs on every idle turn.
    std::deque<KeyEvent> script;
    std::vector<std::string> screens;
    std::function<void()> afterIdle;
    int slot = -1;

    CryptScreens() {
        dir.WriteFile("a1.txt", "first file\r\n");
        dir.WriteFile("a2.txt", "second file\r\n");
        dir.WriteFile("a3.txt", "third file\r\n");
        dir.WriteFile("a4.txt", "fourth file\r\n");
        dir.WriteFile("a5.txt", "fifth file\r\n");
        EXPECT_FALSE(fm->Start({}).has_value());
        // On each idle turn afterIdle runs first; then, if a key is scripted, the screen is kept
        // before that key is given, so screens[i] is the screen the program showed while waiting
        // for key i of the script.
        slot = fm->GetInput().AddIdleTask([this] {
            if (afterIdle) afterIdle();
            if (script.empty()) return;
            screens.push_back(Screen());
            console.PushKey(script.front());
            script.pop_front();
        });
    }
    std::string Screen() {
        std::string s;
        // Every row ends in "\n", including the last; CharAt finds a row by counting these.
        for (int r = 1; r <= console.Video().Rows(); ++r) s += Row(r) + "\n";
        return s;
    }
    void Keys(std::string_view text) {
        for (char c : text) script.push_back(KeyEvent{0, static_cast<uint8_t>(c)});
    }
    void Enter() { script.push_back(KeyEvent{kScanEnter, 13}); }
    void Esc() { script.push_back(KeyEvent{kScanEsc, 27}); }
    // The password twice and Enter at the confirmation (Yes where it is the default).
    void EncryptKeys(std::string_view password) {
        Keys(password);
        Enter();
        Keys(password);
        Enter();
        Enter();
    }
    // The screen kept when the program waited for the given step's key (0-based).
    const std::string& At(size_t step) { return screens.at(step); }

    Panel& Left() { return fm->LeftPanel(); }
    // Returns the 1-based panel index, or 0 when no entry has the name.
    int IndexOf(std::string_view name) {
        for (int i = 0; i < Left().Count(); ++i)
            if (Left().entries[static_cast<size_t>(i)].name == name) return i + 1;
        return 0;
    }
    void CursorOn(std::string_view name) { Left().cursor = IndexOf(name); }
    // Sets the flag and the count directly, so the two stay in step only through this helper; a
    // name not in the panel would index entries at -1.
    void Select(std::initializer_list<std::string_view> names) {
        for (std::string_view n : names) {
            Left().entries[static_cast<size_t>(IndexOf(n) - 1)].selected = true;
            ++Left().selectedCount;
        }
    }
    bool Encrypted(std::string_view name) { return IsEncryptedFile(*dos, "C:\\" + std::string(name)); }
};

bool Has(const std::string& screen, std::string_view text) { return screen.find(text) != std::string::npos; }

// The character at a 1-based column and row of a kept screen.
uint8_t CharAt(const std::string& screen, int col, int row) {
    size_t start = 0;
    // Row 8 starts after 7 newlines; column 9 is then 8 characters into that row.
    for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
    return static_cast<uint8_t>(screen.at(start + static_cast<size_t>(col - 1)));
}

TEST(CryptCommands, EncryptDialogShortAndMismatchedPasswords) {
    CryptScreens f;
    f.CursorOn("a1.txt");
    f.Keys("abc");
    f.Enter();  // too short
    f.Enter();  // closes the message
    f.Keys("Tiger7");
    f.Enter();
    f.Keys("Tiger8");  // the verification differs
    f.Enter();
    f.Enter();  // closes the message
    f.fm->ExecuteCommand(CommandCode::Encrypt);

    // Steps: "abc" are keys 0 to 2, Enter 3 and the message's Enter 4; "Tiger7" is 5 to 10 and
    // Enter 11, so the verification box is waiting at step 12; "Tiger8" is 12 to 17, Enter 18, and
    // the mismatch message waits at 19.
    const std::string& dialog = f.At(0);
    EXPECT_TRUE(Has(dialog, "\xB5 File Encryption \xC6"));
    EXPECT_EQ(CharAt(dialog, 9, 8), 0xB5);  // the title's first cell
    EXPECT_TRUE(Has(dialog, "You have selected to encrypt 1 file(s)"));
    EXPECT_TRUE(Has(dialog, "in path C:\\."));
    EXPECT_TRUE(Has(dialog, "Password: "));
    EXPECT_TRUE(Has(dialog, "Encryption Method:"));
    EXPECT_TRUE(Has(dialog, "(\x07) Quick") || Has(dialog, "(\xFE) Quick") || Has(dialog, "( ) Quick w/Compress"));
    EXPECT_TRUE(Has(f.At(3), "***"));  // typed characters show as stars, never themselves
    EXPECT_FALSE(Has(f.At(3), "abc"));
    EXPECT_TRUE(Has(f.At(4), "Minimum password length is 4."));
    EXPECT_TRUE(Has(f.At(4), "Please select a different password."));
    const std::string& verify = f.At(12);
    EXPECT_TRUE(Has(verify, "\xB5 Password Verification \xC6"));
    EXPECT_TRUE(Has(verify, "Please re-enter your password."));
    EXPECT_FALSE(Has(verify, "Tiger7"));
    EXPECT_TRUE(Has(f.At(19), "Password do not match."));
    EXPECT_TRUE(Has(f.At(19), "Encryption aborted."));
    EXPECT_EQ(f.dir.ReadFile("a1.txt"), "first file\r\n");
}

TEST(CryptCommands, VerificationRefusesAShortPasswordToo) {
    CryptScreens f;
    f.CursorOn("a1.txt");
    f.Keys("Tiger7");
    f.Enter();
    f.Keys("Ti");
    f.Enter();
    f.Enter();  // closes the message
    f.Esc();    // leaves the verification box
    f.fm->ExecuteCommand(CommandCode::Encrypt);
    // "Tiger7" is keys 0 to 5, Enter 6, "Ti" 7 and 8, Enter 9, so the message is on screen while
    // key 10 is awaited.
    EXPECT_TRUE(Has(f.At(10), "Minimum password length is 4."));
    EXPECT_TRUE(Has(f.At(10), "Please re-enter."));
    EXPECT_EQ(f.dir.ReadFile("a1.txt"), "first file\r\n");
}

TEST(CryptCommands, ConfirmationNamesOneFileOrCountsSeveral) {
    struct Case {
        const char* name;
        std::vector<std::string_view> selected;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {"one", {}, "About to encrypt \"a2.txt\" in path", "C:\\."},
        {"several", {"a1.txt", "a3.txt"}, "About to encrypt 2 files in", "C:\\."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptScreens f;
        f.CursorOn("a2.txt");
        for (std::string_view n : c.selected) f.Select({n});
        f.Keys("Tiger7");
        f.Enter();
        f.Keys("Tiger7");
        f.Enter();
        // screens.back() is the screen kept while the program waited for this "n", which is the
        // confirmation box.
        f.Keys("n");  // No at the confirmation
        f.fm->ExecuteCommand(CommandCode::Encrypt);
        const std::string& confirm = f.screens.back();
        EXPECT_TRUE(Has(confirm, c.line1)) << confirm;
        EXPECT_TRUE(Has(confirm, c.line2));
        EXPECT_TRUE(Has(confirm, "Are you sure?"));
        EXPECT_FALSE(f.Encrypted("a1.txt") || f.Encrypted("a2.txt") || f.Encrypted("a3.txt"));
    }
}

TEST(CryptCommands, ProgressWindowLayoutsFollowTheWipeMethod) {
    struct Case {
        uint8_t wipe;
        bool several;
        bool fileBar;
        const char* filesLabel;
    };
    const Case cases[] = {
        {1, true, false, "Percent Complete"},
        {2, false, true, "Percent Complete (All Files)"},
        {3, true, true, "Percent Complete (All Files)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wipe));
        CryptScreens f;
        f.fm->MutableConfig().EncryptWipeMethod = c.wipe;
        f.fm->MutableConfig().DeleteDefaultsToYes = 1;
        f.CursorOn("a1.txt");
        if (c.several) f.Select({"a1.txt", "a2.txt"});
        std::string progress;
        // Keeps the first screen showing "Current File:" after every scripted key has been given,
        // which is the progress window during encryption.
        f.afterIdle = [&] {
            if (f.script.empty() && progress.empty() && Has(f.Screen(), "Current File:")) progress = f.Screen();
        };
        f.EncryptKeys("Tiger7");
        f.fm->ExecuteCommand(CommandCode::Encrypt);
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(Has(progress, "\xB5 File Encryption \xC6"));
        EXPECT_TRUE(Has(progress, c.several ? "Processing 2 files..." : "Processing 1 files..."));
        EXPECT_TRUE(Has(progress, "Current File: C:\\a1.txt"));
        EXPECT_EQ(Has(progress, "Percent Complete (Current File)"), c.fileBar);
        EXPECT_TRUE(Has(progress, c.filesLabel));
        // Layout 1 is 11 rows from the middle - 4; the others 15 rows from the middle - 7.
        const int top = 25 / 2 - (c.wipe == 1 ? 4 : 7);
        EXPECT_EQ(CharAt(progress, 10, top), 0xC9);
        EXPECT_EQ(CharAt(progress, 10, top + (c.wipe == 1 ? 10 : 14)), 0xC8);
        EXPECT_TRUE(f.Encrypted("a1.txt"));
        EXPECT_EQ(f.Encrypted("a2.txt"), c.several);
        EXPECT_EQ(f.Left().selectedCount, 0);
    }
}

TEST(CryptCommands, EscBetweenFilesLeavesTheRestSelected) {
    CryptScreens f;
    f.fm->MutableConfig().DeleteDefaultsToYes = 1;
    f.CursorOn("a1.txt");
    f.Select({"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt"});
    bool escSent = false;
    // Esc is pushed once a3.txt is found encrypted on an idle turn, so the command stops before
    // a4.txt and a5.txt.
    f.afterIdle = [&] {
        if (!escSent && f.Encrypted("a3.txt")) {
            escSent = true;
            f.console.PushKey(kScanEsc, 27);
        }
    };
    f.EncryptKeys("Tiger7");
    f.fm->ExecuteCommand(CommandCode::Encrypt);
    EXPECT_TRUE(f.Encrypted("a1.txt") && f.Encrypted("a2.txt") && f.Encrypted("a3.txt"));
    EXPECT_FALSE(f.Encrypted("a4.txt") || f.Encrypted("a5.txt"));
    // After the re-read the unprocessed files are still selected.
    EXPECT_EQ(f.Left().selectedCount, 2);
    EXPECT_TRUE(f.Left().entries[static_cast<size_t>(f.IndexOf("a4.txt") - 1)].selected);
    EXPECT_TRUE(f.Left().entries[static_cast<size_t>(f.IndexOf("a5.txt") - 1)].selected);
    EXPECT_FALSE(f.Left().entries[static_cast<size_t>(f.IndexOf("a3.txt") - 1)].selected);
}

TEST(CryptCommands, DecryptDialogAndAWrongPassword) {
    CryptScreens f;
    f.fm->MutableConfig().DeleteDefaultsToYes = 1;
    f.CursorOn("a1.txt");
    f.EncryptKeys("Tiger7");
    f.fm->ExecuteCommand(CommandCode::Encrypt);
    ASSERT_TRUE(f.Encrypted("a1.txt"));
    const std::string enc = f.dir.ReadFile("a1.txt");

    f.screens.clear();
    f.CursorOn("a1.txt");
    // "tiger7" is keys 0 to 5 and Enter 6, so the refusal message waits at step 7.
    f.Keys("tiger7");  // other letter case
    f.Enter();
    f.Enter();  // closes the message
    f.fm->ExecuteCommand(CommandCode::Decrypt);
    const std::string& dialog = f.At(0);
    EXPECT_TRUE(Has(dialog, "\xB5 File Decryption \xC6"));
    EXPECT_TRUE(Has(dialog, "You have selected to decrypt 1 file(s)"));
    EXPECT_FALSE(Has(dialog, "Encryption Method:"));
    EXPECT_TRUE(Has(f.At(7), "File not encrypted, or invalid"));
    EXPECT_TRUE(Has(f.At(7), "password entered.  File skipped."));
    EXPECT_TRUE(f.dir.ReadFile("a1.txt") == enc);

    f.screens.clear();
    f.CursorOn("a1.txt");
    f.Keys("Tiger7");
    f.Enter();
    f.fm->ExecuteCommand(CommandCode::Decrypt);
    EXPECT_EQ(f.dir.ReadFile("a1.txt"), "first file\r\n");
}

TEST(CryptCommands, NothingOpensOnADirectoryOrOutsideAFilePanel) {
    CryptScreens f;
    f.CursorOn("SUB");
    // A scripted key means any wait for a key would keep a screen, so an empty screens list shows
    // neither command waited.
    f.Keys("x");
    f.fm->ExecuteCommand(CommandCode::Encrypt);
    f.fm->ExecuteCommand(CommandCode::Decrypt);
    EXPECT_TRUE(f.screens.empty());  // no key was waited for
    // Drops the unused key so it is not given after the test's commands.
    f.script.clear();
}

}  // namespace
}  // namespace wyn
