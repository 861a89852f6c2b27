// RPM packages made at test time by rpmbuild, so the readers meet what the
// real tool writes rather than bytes we composed ourselves.
#pragma once

#include <string>

namespace wyn::test {

// True when rpmbuild is on the PATH; tests skip cleanly without it.
bool HaveRpmBuild();

// Builds a noarch package of everything under `root` (a host folder laid out as the
// files are to be installed) into the file `rpmPath`. Work files go to a folder of
// their own beside `rpmPath`, and the user's rpm database and ~/rpmbuild are never
// touched. Returns an empty string on success, else what rpmbuild said.
std::string BuildRpm(const std::string& root, const std::string& rpmPath);

}  // namespace wyn::test
