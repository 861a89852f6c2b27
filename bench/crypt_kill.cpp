// One Encrypt or Decrypt of one file with no screen, as WynFM runs it, for
// crypt_kill.sh, which kills it at random moments:
//   crypt_kill encrypt|decrypt FILE PASSWORD [METHOD 1|2] [WIPE 1|2|3]
// METHOD 1 is Quick, 2 Quick w/Compress; WIPE 1 none, 2 Quick, 3 DOD.
// Exits 0 when the file was done.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/file_services/wipe.h"
#include "platform/dos/dos.h"
#include "bench_op_ui.h"

int main(int argc, char** argv) {
    using namespace wyn;
    if (argc < 4 || (std::strcmp(argv[1], "encrypt") != 0 && std::strcmp(argv[1], "decrypt") != 0)) {
        std::fprintf(stderr, "usage: crypt_kill encrypt|decrypt FILE PASSWORD [METHOD 1|2] [WIPE 1|2|3]\n");
        return 2;
    }
    const bool encrypt = std::strcmp(argv[1], "encrypt") == 0;
    const std::string file = argv[2];
    const int method = argc > 4 ? std::atoi(argv[4]) : 1;
    const int wipe = argc > 5 ? std::atoi(argv[5]) : 2;
    const size_t slash = file.find_last_of('/');
    if (file.empty() || file[0] != '/' || slash == std::string::npos) {
        std::fprintf(stderr, "crypt_kill: FILE must be an absolute path\n");
        return 2;
    }
    const std::string dir = slash == 0 ? "/" : file.substr(0, slash);
    Dos dos({{'C', dir}}, dir);
    const std::optional<std::string> dosPath = dos.DosPathOf(file);
    if (!dosPath) return 2;
    BenchOpUi ui;
    bool stopped = false;
    DeleteProgress eraser(dos, ui, stopped, 1, WipeMethodFrom(static_cast<uint8_t>(wipe)), false);
    CryptJob job(dos, ui, eraser, 1, false);
    job.SetMethod(method);
    const Password password(argv[3]);
    const CryptFileResult r = encrypt ? job.EncryptFile(password, *dosPath) : job.DecryptFile(password, *dosPath);
    return r == CryptFileResult::Done ? 0 : 1;
}
