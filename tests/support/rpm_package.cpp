/*
 * Builds a noarch RPM from a host folder. It writes a minimal recipe whose %install step copies
 * the folder into the build root and whose %files names each top-level entry, then runs rpmbuild
 * with every work path pointed into a private folder beside the target. HaveRpmBuild only asks the
 * shell whether rpmbuild can be found.
 */
#include "support/rpm_package.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/tmux_session.h"

namespace wyn::test {

bool HaveRpmBuild() { return std::system("command -v rpmbuild >/dev/null 2>&1") == 0; }

std::string BuildRpm(const std::string& root, const std::string& rpmPath) {
    namespace fs = std::filesystem;
    const fs::path out(rpmPath);
    // For rpmPath "x/a.rpm" the work folder is "x/a.rpm.work"; it holds the recipe, the log, and
    // rpmbuild's top, output and database folders.
    const fs::path work = out.parent_path() / (out.filename().string() + ".work");
    std::error_code ec;
    fs::create_directories(work / "out", ec);
    if (ec) return "cannot make " + work.string() + ": " + ec.message();
    // Every top-level folder of the root is one %files line, so the payload holds the
    // whole tree with its folders, as a real package lists them.
    std::string files;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) files += "/" + e.path().filename().string() + "\n";
    // An unreadable root and an empty one both end here, before any recipe is written.
    if (ec || files.empty()) return "nothing to package under " + root;
    {
        // The recipe stream lives in its own block so it is flushed and closed before rpmbuild
        // reads the file.
        std::ofstream recipe(work / "fixture.recipe");
        recipe << "Name: fixture\nVersion: 1.0\nRelease: 1\nSummary: test fixture\nLicense: none\n"
                "BuildArch: noarch\n%description\ntest fixture\n%install\n"
                "cp -a " << ShellQuoteForTest(root) << "/. %{buildroot}/\n%files\n" << files;
        if (!recipe) return "cannot write the package recipe";
    }
    const std::string log = (work / "rpmbuild.log").string();
    // _topdir, _rpmdir and _dbpath all point into the work folder, and _build_name_fmt fixes the
    // output name to fixture.rpm directly under _rpmdir, which the rename below relies on.
    const std::string command =
        "rpmbuild -bb --quiet --define " + ShellQuoteForTest("_topdir " + (work / "top").string()) + " --define " +
        ShellQuoteForTest("_rpmdir " + (work / "out").string()) + " --define " + ShellQuoteForTest("_dbpath " + (work / "db").string()) +
        " --define '_build_name_fmt fixture.rpm' " + ShellQuoteForTest((work / "fixture.recipe").string()) + " >" + ShellQuoteForTest(log) +
        " 2>&1";
    // On failure the work folder is left in place and the text rpmbuild printed is returned.
    if (std::system(command.c_str()) != 0) {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::rename(work / "out" / "fixture.rpm", out, ec);
    if (ec) return "cannot move the package: " + ec.message();
    // Errors from removing the work folder are swallowed by ec; the package is already in place,
    // so success is reported.
    fs::remove_all(work, ec);
    return {};
}

}  // namespace wyn::test
