// OpUi for tests: answers questions and dialogs from a script, records every
// message and question, and hands out scripted keys between files. Runs
// without a screen; given one, the operations' dialogs and windows are the
// program's, driven by the screen's keys.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ui/dialogs.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/crypt_view.h"
#include "fm/operation_support/delete_view.h"
#include "fm/operation_support/op_ui.h"
#include "fm/operation_support/reading_views.h"
#include "fm/operations/screen_dialogs_ui.h"
#include "platform/dos/dos.h"

namespace wyn::test {

// The destination dialog answered from a script: Ok with `destination`
// (left as pre-filled when empty), or Cancel.
class ScriptedCopyDialogs final : public CopyDialogs {
public:
    std::string destination;
    bool ok = true;
    std::vector<DestinationRequest> requests;
    std::vector<std::string> prefills;  // the text each dialog opened with
    int closed = 0;

    bool AskDestination(const DestinationRequest& r, std::string& path) override {
        requests.push_back(r);
        prefills.push_back(path);
        if (!destination.empty()) path = destination;
        return ok;
    }
    CopyView* Progress() override { return nullptr; }
    void Close() override { ++closed; }
};

class ScriptedOpUi : public ScreenDialogsUi {
public:
    // Answers for the questions, in order; a question with none left fails the
    // test and gets `fallback`.
    std::deque<OpAnswer> answers;
    OpAnswer fallback = OpAnswer::No;
    // Keys PollKey hands out, one per call; 0 once they run out.
    std::deque<uint8_t> keys;
    // What the operation showed and asked, in order.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // Answers for the failure question, in order; once they run out it is
    // answered Skip (what the single Ok of a plain message did).
    std::deque<FailAnswer> failAnswers;
    // Each failure question as "text|reason", and whether it offered Skip all.
    std::vector<std::string> failures;
    std::vector<bool> failuresOfferedSkipAll;
    // Runs each time the failure question is asked, before it is answered: what
    // a user does about the cause (frees a name) before choosing Retry.
    std::function<void()> onFailure;
    int idleTurns = 0;
    // A screen for operations that draw, and for the dialogs and windows as
    // the program shows them; null runs them without one.
    OpScreen* screen = nullptr;
    // The copy and move commands' destination dialog, one script for every command run.
    ScriptedCopyDialogs copyDialogs;
    int copyDialogsOpened = 0;
    // Answers for the deletion verification dialogs, in order; a dialog with
    // none left fails the test and is declined.
    std::deque<DeleteChoice> deleteChoices;
    // What each verification dialog showed.
    std::vector<DeleteVerification> deletions;
    std::vector<TreeDeleteVerification> treeDeletions;
    // Answers for the attribute and time dialogs, in order (nullopt: Cancel);
    // a dialog with none left fails the test and is cancelled.
    std::deque<std::optional<AttributeChoice>> attributeAnswers;
    std::deque<std::optional<TimeFields>> timeAnswers;
    // What each of them showed: the attribute dialog's line over its boxes,
    // the time dialog's prompt and fields.
    std::vector<std::string> attributeTexts;
    std::vector<TimePrompt> timePrompts;
    // Answers for the "Create Directory" and "Describe File(s)" dialogs, in
    // order (nullopt: Cancel), and what the description dialog showed.
    std::deque<std::optional<std::string>> directoryNameAnswers;
    std::deque<std::optional<std::string>> descriptionAnswers;
    std::vector<DescribePrompt> describePrompts;
    // Answers for the print dialog, in order (nullopt: Cancel), and what it showed.
    std::deque<std::optional<std::string>> printAnswers;
    std::vector<PrintPrompt> printPrompts;
    // Answers for the wildcard dialog, in order; with none left, Cancel and a failed test.
    std::deque<WildcardRequest> wildcardAnswers;

    // The passwords typed into the encryption commands' boxes, in order
    // (nullopt: Cancel); a box with none left fails the test and is cancelled.
    std::deque<std::optional<std::string>> passwords;
    // The method chosen in the password dialog: 1 Quick, 2 Quick w/Compress.
    int cryptMethod = 1;
    // What each password dialog showed, and which box asked each time:
    // "dialog" or "verification".
    std::vector<CryptPrompt> cryptPrompts;
    std::vector<std::string> passwordBoxes;
    // The windows and notices of the long reads as they were shown, in order:
    // "notice <what>", "scan <dir> <percent>", "scan done <percent>",
    // "reading <archive>", "read <percent>".
    std::vector<std::string> views;

    // The viewer, the editor and the tree picker: what each was shown, in
    // order. A viewed member keeps the bytes its reader gave.
    struct ViewedFile {
        std::string path;
        bool archive;
    };
    struct ViewedMember {
        std::string shownName, hostName, content;
    };
    struct TreeShown {
        TreePickerPlace place;
        std::string title;
        std::string startLine;  // the line the bar started on
    };
    std::vector<ViewedFile> viewedFiles;
    std::vector<ViewedMember> viewedMembers;
    std::vector<std::string> edited;  // DOS paths the editor was opened on
    std::vector<DirInfoArea> dirInfoEdits;
    std::vector<TreeShown> treesShown;
    // What the user's editing does to the file (null: nothing).
    std::function<void(std::string_view path)> onEdit;
    // Names typed into the "Edit New File" box, in order (nullopt: Esc); with
    // none left, Esc and a failed test.
    std::deque<std::optional<std::string>> newFileNames;
    // The tree picker's answers, in order: the directory picked by its name as
    // its line shows it ("\" for the root), or nullopt for Esc; with none
    // left, Esc and a failed test.
    std::deque<std::optional<std::string>> treePicks;

    // The boxes' text is UTF-8 host text (the Long names mode), cut in cells.
    bool hostText = false;

    // The texts are recorded as the boxes show them: the paths in them cut to fit.
    void Message(std::string_view text) override { messages.push_back(MessageBoxText(text, hostText)); }
    uint8_t Ask(const Question& q) override {
        if (q.kind != QuestionKind::Failure) return static_cast<uint8_t>(Answer(MessageBoxText(q.text, hostText)));
        failures.push_back(MessageBoxText(q.text, hostText) + "|" + std::string(q.reason));
        failuresOfferedSkipAll.push_back(q.several);
        if (onFailure) onFailure();
        if (failAnswers.empty()) return static_cast<uint8_t>(FailAnswer::Skip);
        const FailAnswer a = failAnswers.front();
        failAnswers.pop_front();
        if (a == FailAnswer::SkipAll && !q.several) ADD_FAILURE() << "Skip all was not offered: " << q.text;
        return static_cast<uint8_t>(a);
    }
    // The failure questions' texts, without their reason line.
    std::vector<std::string> FailureTexts() const {
        std::vector<std::string> out;
        for (const std::string& f : failures) out.push_back(f.substr(0, f.rfind('|')));
        return out;
    }
    uint8_t PollKey() override {
        if (keys.empty()) return 0;
        const uint8_t k = keys.front();
        keys.pop_front();
        return k;
    }
    void Idle() override { ++idleTurns; }
    bool ProgressDue() override { return true; }
    std::unique_ptr<CopyDialogs> OpenCopyDialogs(OpContext& ctx) override {
        if (screen) return ScreenDialogsUi::OpenCopyDialogs(ctx);
        ++copyDialogsOpened;
        return std::make_unique<Forwarded>(copyDialogs);
    }
    DeleteChoice AskDeletion(const DeleteVerification& v, bool defaultYes) override {
        if (screen) return ScreenDialogsUi::AskDeletion(v, defaultYes);
        deletions.push_back(v);
        return Next(deleteChoices, "deletion of " + std::to_string(v.count) + " file(s)");
    }
    DeleteChoice AskTreeDeletion(const TreeDeleteVerification& v, bool defaultYes) override {
        if (screen) return ScreenDialogsUi::AskTreeDeletion(v, defaultYes);
        treeDeletions.push_back(v);
        return Next(deleteChoices, "tree deletion of " + v.path);
    }
    // The forms answer by their title, as the user would tell them apart.
    std::optional<std::vector<FormField>> AskForm(const DialogForm& form) override {
        if (screen) return ScreenDialogsUi::AskForm(form);
        if (form.title == "Set File Attributes") return AttributeForm(form);
        if (form.title == "Set File Time") return TimeForm(form);
        std::optional<std::string> answer;
        if (form.title == "Create Directory") {
            answer = Next(directoryNameAnswers, "directory name dialog");
        } else if (form.title == "Describe File(s)") {
            describePrompts.push_back({form.lines.front().text, form.fields.front().text});
            answer = Next(descriptionAnswers, "description dialog for " + form.lines.front().text);
        } else if (form.title == "File Print") {
            printPrompts.push_back({form.lines.front().text, form.fields.front().text});
            answer = Next(printAnswers, "print dialog for " + form.lines.front().text);
        } else {
            ADD_FAILURE() << "no script for the form " << form.title;
        }
        if (!answer) return std::nullopt;
        std::vector<FormField> fields = form.fields;
        fields.front().text = *answer;
        return fields;
    }
    WildcardRequest AskWildcard(std::string_view lastPattern) override {
        if (screen) return ScreenDialogsUi::AskWildcard(lastPattern);
        return Next(wildcardAnswers, "wildcard dialog");
    }
    std::unique_ptr<CryptDialogs> OpenCryptDialogs(const CryptPrompt& p) override {
        if (screen) return ScreenDialogsUi::OpenCryptDialogs(p);
        cryptPrompts.push_back(p);
        return std::make_unique<ScriptedPasswordBox>(*this, "dialog");
    }
    std::unique_ptr<ReadingView> OpenReadingView(ReadingKind kind, std::string_view name) override {
        if (screen) return ScreenDialogsUi::OpenReadingView(kind, name);
        if (kind == ReadingKind::Archive) views.push_back("reading " + std::string(name));
        return std::make_unique<RecordedReading>(views, kind);
    }
    std::unique_ptr<OpNotice> ShowNotice(BusyNotice which, std::string_view subject) override {
        if (screen) return ScreenDialogsUi::ShowNotice(which, subject);
        views.push_back("notice " + NoticeName(which) + (subject.empty() ? "" : " " + std::string(subject)));
        return nullptr;
    }

    bool ViewFile(const FileToView& file) override {
        if (screen) return ScreenDialogsUi::ViewFile(file);
        viewedFiles.push_back({file.path, file.archive});
        return true;
    }
    bool ViewMember(const MemberToView& member) override {
        if (screen) return ScreenDialogsUi::ViewMember(member);
        viewedMembers.push_back({member.shownName, member.hostName, ReadAll(*member.open())});
        return true;
    }
    bool EditFile(const Dos& dos, std::string_view path) override {
        if (screen) return ScreenDialogsUi::EditFile(dos, path);
        Edit(path);
        return true;
    }
    bool EditNewFile(const Dos& dos, std::string_view dir) override {
        if (screen) return ScreenDialogsUi::EditNewFile(dos, dir);
        const std::optional<std::string> name = Next(newFileNames, "Edit New File box");
        if (!name) return false;
        Edit(std::string(dir) + *name);
        return true;
    }
    bool EditDirInfo(const Dos& dos, const DirInfoArea& area) override {
        if (screen) return ScreenDialogsUi::EditDirInfo(dos, area);
        dirInfoEdits.push_back(area);
        return true;
    }
    std::optional<int32_t> PickFromTree(const TreePickerPrompt& prompt) override {
        if (screen) return ScreenDialogsUi::PickFromTree(prompt);
        std::string start;
        prompt.lineText(prompt.start, start);
        treesShown.push_back({prompt.place, prompt.title, start});
        const std::optional<std::string> name = Next(treePicks, "tree picker");
        if (!name) return std::nullopt;
        for (int32_t n = 1; n <= prompt.count; ++n) {
            std::string line;
            prompt.lineText(n, line);
            // Each line below the root ends in its name after the branch's "──".
            if (line == *name || (line.ends_with(*name) && line.size() > name->size() &&
                                  line[line.size() - name->size() - 1] == '\xC4'))
                return n;
        }
        ADD_FAILURE() << "no line for " << *name << " in the tree";
        return std::nullopt;
    }
    OpScreen* Screen() override { return screen; }

private:
    // The password dialog and its verification box, answered from the script.
    class ScriptedPasswordBox final : public CryptDialogs {
    public:
        ScriptedPasswordBox(ScriptedOpUi& ui, const char* name) : ui_(ui), name_(name) {}
        bool Ask(Password& password) override {
            ui_.passwordBoxes.emplace_back(name_);
            std::optional<std::string> typed = Next(ui_.passwords, std::string("password in the ") + name_);
            if (!typed) return false;
            password.Take(*typed);
            return true;
        }
        int Method() const override { return ui_.cryptMethod; }
        std::unique_ptr<PasswordBox> OpenVerification() override {
            return std::make_unique<ScriptedPasswordBox>(ui_, "verification");
        }

    private:
        ScriptedOpUi& ui_;
        const char* name_;
    };
    // A long read's view: "scan <dir> <percent>" or "scan done <percent>" for
    // the tree scan, "read <percent>" for an archive.
    class RecordedReading final : public ReadingView {
    public:
        RecordedReading(std::vector<std::string>& log, ReadingKind kind) : log_(log), kind_(kind) {}
        void Show(std::string_view place, double done) override {
            const std::string percent = std::to_string(static_cast<int>(done * 100 + 0.5));
            if (kind_ == ReadingKind::Archive) log_.push_back("read " + percent);
            else if (place.empty()) log_.push_back("scan done " + percent);
            else log_.push_back("scan " + std::string(place) + " " + percent);
        }

    private:
        std::vector<std::string>& log_;
        ReadingKind kind_;
    };
    static std::string NoticeName(BusyNotice which) {
        switch (which) {
            case BusyNotice::ChangingAttributes: return "changing attributes";
            case BusyNotice::ChangingFileTimes: return "changing file times";
            case BusyNotice::ComparingPanels: return "comparing panels";
            case BusyNotice::DescribingFiles: return "describing files";
            case BusyNotice::ReadingTreeFile: return "reading tree file";
            case BusyNotice::SavingTreeFile: return "saving tree file";
            case BusyNotice::ConnectingRemote: return "connecting to";
        }
        return "?";
    }

    // The fixture's script behind the dialogs a command opens and owns.
    class Forwarded final : public CopyDialogs {
    public:
        explicit Forwarded(CopyDialogs& to) : to_(to) {}
        bool AskDestination(const DestinationRequest& r, std::string& path) override {
            return to_.AskDestination(r, path);
        }
        CopyView* Progress() override { return to_.Progress(); }
        void Close() override { to_.Close(); }

    private:
        CopyDialogs& to_;
    };

    // The attribute dialog's boxes as the user sees them: Read Only, Hidden,
    // System, Archive, then Merge and Clear for several files.
    std::optional<std::vector<FormField>> AttributeForm(const DialogForm& form) {
        attributeTexts.push_back(form.lines.front().text);
        const std::optional<AttributeChoice> c = Next(attributeAnswers, "attributes dialog");
        if (!c) return std::nullopt;
        std::vector<FormField> fields = form.fields;
        const uint8_t bits[] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};
        for (size_t i = 0; i < std::size(bits) && i < fields.size(); ++i) fields[i].on = (c->bits & bits[i]) != 0;
        if (fields.size() == 6) {
            fields[4].on = c->merge;
            fields[5].on = c->clear;
        }
        return fields;
    }
    // The time dialog: its time field, then its date field.
    std::optional<std::vector<FormField>> TimeForm(const DialogForm& form) {
        const std::string& prompt = form.lines.front().text;
        timePrompts.push_back({prompt, {form.fields[0].text, form.fields[1].text}, form.focus == 1});
        const std::optional<TimeFields> typed = Next(timeAnswers, "time dialog for " + prompt);
        if (!typed) return std::nullopt;
        std::vector<FormField> fields = form.fields;
        fields[0].text = typed->time;
        fields[1].text = typed->date;
        return fields;
    }

    // The next scripted answer; with none left the test fails and the dialog
    // gets its empty answer (cancelled, declined).
    template <typename T>
    static T Next(std::deque<T>& script, const std::string& what) {
        if (script.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return T{};
        }
        T a = std::move(script.front());
        script.pop_front();
        return a;
    }

    void Edit(std::string_view path) {
        edited.emplace_back(path);
        if (onEdit) onEdit(path);
    }

    static std::string ReadAll(LineSource& source) {
        const int64_t size = source.Size().bytes.value_or(0);
        std::string data(static_cast<size_t>(size < 0 ? 0 : size), '\0');
        size_t got = 0;
        if (source.ReadAt(0, reinterpret_cast<uint8_t*>(data.data()), data.size(), got) != kDosOk) return "(unreadable)";
        data.resize(got);
        return data;
    }

    OpAnswer Answer(std::string_view text) {
        questions.emplace_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return fallback;
        }
        const OpAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace wyn::test
