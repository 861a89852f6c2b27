/*
 * Sends a print job to one of three sinks, chosen in Open: lpr fed through a Unix socket pair,
 * /dev/null, or a file written through the DOS services. That file is either built anew by a
 * ReplacingFile or continued from its old end. Write feeds whichever sink is open, checking the
 * file sinks first. Close commits the replacement, flushes and closes the continued file, or
 * closes the descriptor and waits for the spooler. Open and the destructor first give up any job
 * left open, and every failure stores a message through Fail.
 */
#include "platform/dos/print_dest.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/environment.h"
#include "platform/mem/temp_file.h"

namespace wyn {
namespace {

// Trims spaces at both ends, then one trailing colon: " lpt1: " becomes "lpt1". A space before the
// colon stays, so "lpt1 :" gives "lpt1 ".
std::string_view WithoutColon(std::string_view t) {
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    if (!t.empty() && t.back() == ':') t.remove_suffix(1);
    return t;
}

}  // namespace

std::string FindOnPath(const Environment& env, std::string_view program) {
    // Without PATH, a fixed list of system directories is searched.
    const std::string path = env.Get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    size_t pos = 0;
    // The <= lets an empty last entry after a trailing colon be visited; it is then skipped as not
    // absolute. The first executable match in PATH order wins.
    while (pos <= path.size()) {
        size_t end = path.find(':', pos);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty() || dir[0] != '/') continue;  // relative PATH entries are never trusted
        const std::string full = dir + "/" + std::string(program);
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}

bool PrintTarget::IsPrinterName(std::string_view target) {
    const std::string t = DosUpper(WithoutColon(target));
    return t == "PRN" || t == "LPT1" || t == "LPT2" || t == "LPT3";
}

bool PrintTarget::IsFileName(std::string_view target) {
    const std::string name = DosUpper(WithoutColon(target));
    // IsPrinterName gets the raw target because it does its own trimming. NUL and the other DOS
    // device names count as neither printers nor files.
    return !name.empty() && !IsPrinterName(target) && name != "NUL" && !IsDosDeviceName(name);
}

PrintTarget::~PrintTarget() {
    GiveUpFile();
    IgnoreError(CloseDevice());  // a job not closed on purpose was already given up
}

void PrintTarget::GiveUpFile() {
    replacing_.Discard();
    if (file_.IsOpen()) {
        // Only the bytes this job added go; what the file held stays.
        if (file_.Seek(appendFrom_, DosSeek::Begin) == kDosOk) IgnoreError(file_.Truncate());  // best effort
        IgnoreError(file_.Close());  // nothing of the job is kept
    }
}

DosCode PrintTarget::Fail(DosCode code, std::string text) {
    error_ = std::move(text);
    return code;
}

DosCode PrintTarget::Open(const Dos& dos, const Environment& env, std::string_view target, bool append) {
    GiveUpFile();              // a job never closed is given up
    IgnoreError(CloseDevice());  // the previous job's result was the caller's to take
    error_.clear();
    const std::string name = DosUpper(WithoutColon(target));
    if (name.empty()) return Fail(kDosFileNotFound, "No print destination given.");
    if (IsPrinterName(target)) {
        const std::string lpr = FindOnPath(env, "lpr");
        if (lpr.empty()) return Fail(kDosNotReady, "No printer spooler: lpr was not found.");
        // sv[0] stays here for writing, and sv[1] becomes the spooler's standard input.
        // SOCK_CLOEXEC keeps both out of the child except through the dup2.
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            return Fail(DosCodeFromErrno(errno), "Cannot start the printer spooler.");
        UniqueFd ours(sv[0]), theirs(sv[1]);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, theirs.Get(), 0);
        // The spooler's chatter would land on the full-screen display.
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // The spooler gets env's entries rather than this process's own environment. envp points
        // into envs, so envs must stay alive until posix_spawn returns.
        std::vector<std::string> envs = env.Entries();
        std::vector<char*> envp;
        for (std::string& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = "lpr";
        char* argv[] = {arg0.data(), nullptr};
        pid_t pid = -1;
        // posix_spawn returns its error number instead of setting errno, hence
        // DosCodeFromErrno(rc).
        const int rc = posix_spawn(&pid, lpr.c_str(), &fa, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&fa);
        theirs.Reset();  // the spooler's end: it must see the end of the job when ours closes
        if (rc != 0) return Fail(DosCodeFromErrno(rc), "Cannot start the printer spooler (lpr).");
        fd_ = std::move(ours);
        spooler_ = pid;
        socket_ = true;
        return kDosOk;
    }
    if (name == "NUL") {
        fd_.Reset(open("/dev/null", O_WRONLY | O_CLOEXEC));
        return fd_.Valid() ? kDosOk : Fail(DosCodeFromErrno(errno), "Cannot open NUL.");
    }
    if (IsDosDeviceName(name)) return Fail(kDosAccessDenied, "That device cannot be printed to.");
    if (append) {
        const DosCode rc = dos.Open(target, DosOpenMode::Write, file_);
        if (rc == kDosOk) {
            // appendFrom_ records the old end so an abandoned or failed job can be truncated back
            // to it.
            if (const DosCode seekRc = file_.Seek(0, DosSeek::End, &appendFrom_); seekRc != kDosOk) {
                IgnoreError(file_.Close());  // nothing was written
                return Fail(seekRc, "Cannot write to the end of the print file.");
            }
            // dos_ and appendPath_ let Close reopen the file to undo the appended bytes after
            // file_ itself is closed.
            dos_ = &dos;
            appendPath_ = std::string(target);
            return kDosOk;
        }
        // Only a file that is not there is made anew: any other failure must not replace it.
        if (rc != kDosFileNotFound) return Fail(rc, "Cannot write to the end of the print file.");
    }
    // Reached without append, or with append on a missing file. The new content goes through
    // ReplacingFile with the host temporary directory, and the target stays as it was until Close
    // commits.
    if (DosCode rc = replacing_.Open(dos, target, HostTempDir(env)); rc != kDosOk)
        return Fail(rc, "Cannot create the print file.");
    return kDosOk;
}

DosCode PrintTarget::Write(const void* data, size_t n) {
    if (file_.IsOpen() || replacing_.IsOpen()) {
        const DosCode rc = file_.IsOpen() ? file_.Write(data, n) : replacing_.Write(data, n).code;
        return rc == kDosOk ? rc : Fail(rc, "Writing to the print file failed.");
    }
    if (!fd_.Valid()) return kDosInvalidHandle;
    // The null device takes a plain WriteAll; only the spooler's socket needs send.
    if (!socket_) {
        const int err = WriteAll(fd_.Get(), data, n);
        return err == 0 ? kDosOk : Fail(DosCodeFromErrno(err), "Writing to the print destination failed.");
    }
    // send with MSG_NOSIGNAL, not write: a spooler that quits early is an error, not a SIGPIPE.
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
        const ssize_t w = send(fd_.Get(), p + done, n - done, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) return Fail(kDosNotReady, "The printer spooler stopped taking data.");
            return Fail(DosCodeFromErrno(errno), "Writing to the print destination failed.");
        }
        // send may take only part of the buffer; the loop sends the rest.
        done += static_cast<size_t>(w);
    }
    return kDosOk;
}

DosCode PrintTarget::Close() {
    if (replacing_.IsOpen()) {
        const DosCode rc = replacing_.Commit();
        return rc == kDosOk ? rc : Fail(rc, "Closing the print file failed.");
    }
    if (file_.IsOpen()) {
        // A failed flush gives the file up at once, which truncates it back to appendFrom_.
        if (const DosCode rc = file_.Flush(); rc != kDosOk) {
            GiveUpFile();
            return Fail(rc, "Closing the print file failed.");
        }
        const DosCode rc = file_.Close();
        if (rc != kDosOk) {
            // What this job added may not have arrived whole: the file goes back to what it held.
            DosFile again;
            // The file is reopened by its saved DOS path because file_ is already closed. If
            // reopening fails, the appended bytes stay.
            if (dos_->Open(appendPath_, DosOpenMode::Write, again) == kDosOk) {
                if (again.Seek(appendFrom_, DosSeek::Begin) == kDosOk) IgnoreError(again.Truncate());  // best effort
                IgnoreError(again.Close());  // the failure already reported is rc
            }
            return Fail(rc, "Closing the print file failed.");
        }
        return rc;
    }
    return CloseDevice();
}

DosCode PrintTarget::CloseDevice() {
    if (!fd_.Valid()) return kDosOk;
    DosCode code = kDosOk;
    // Closing our end of the socket is what ends lpr's input, so it comes before waitpid; waiting
    // first could wait on a spooler still expecting data.
    if (const int err = fd_.Reset(); err != 0) code = Fail(DosCodeFromErrno(err), "Closing the print destination failed.");
    socket_ = false;
    if (spooler_ > 0) {
        int status = 0;
        pid_t r;
        do {
            // waitpid is retried on EINTR so the child is always reaped once it is waited for.
            r = waitpid(spooler_, &status, 0);
        } while (r < 0 && errno == EINTR);
        spooler_ = -1;
        // A close error takes precedence over the spooler's status, so only the first failure is
        // reported. A spooler killed by a signal also counts as failed.
        if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && code == kDosOk)
            code = Fail(kDosNotReady, "The printer spooler (lpr) reported an error.");
    }
    return code;
}

}  // namespace wyn
