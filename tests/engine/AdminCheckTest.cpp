// Whether the user may install: the token check and the registry probe.
#include <gtest/gtest.h>

#include "engine/uAdminiCheck.h"
#include "tests/TestSupport.h"

namespace {

// Key under LocalMachine whose subkeys name registered products; the probe creates and checks its
// keys here.
const std::string kUninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

class AdminCheckTest : public TempFolderTest {
 protected:
  // Lists what is left under the uninstall key, so a test can see that the probe took away what it
  // created.
  std::vector<std::string> UninstallSubKeys() { return platform_.RegistryStore().SubKeys(RegRoot::LocalMachine, kUninstall); }
};

TEST_F(AdminCheckTest, ProbeAnswers) {
  // With only the parent key present, no product of that name is registered, so installing is
  // allowed.
  platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, kUninstall);
  EXPECT_EQ(ProbeInstallState("Sample"), kProbeMayInstall);
  platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, kUninstall + "\\Sample");
  EXPECT_EQ(ProbeInstallState("Sample"), kProbeRegistered);
  // A name differing only in letter case still counts as registered.
  EXPECT_EQ(ProbeInstallState("sample"), kProbeRegistered);
  // An empty name opens the general uninstall key itself.
  EXPECT_EQ(ProbeInstallState(""), kProbeRegistered);
  // The probe keys are gone again.
  EXPECT_EQ(UninstallSubKeys(), std::vector<std::string>{"Sample"});
}

TEST_F(AdminCheckTest, MissingRightsAnswerOne) {
  // Without administrator rights, the token check answers false and the probe answers
  // kProbeNoRights.
  platform_.Switches().administrator = false;
  EXPECT_FALSE(IsAdministrator(kAdministratorsRid));
  EXPECT_EQ(ProbeInstallState("Sample"), kProbeNoRights);

  platform_.Switches().administrator = true;
  // Rights are present but key creation under the uninstall key is refused, and the answer is
  // still kProbeNoRights.
  platform_.Switches().registryCreateDenied = {{RegRoot::LocalMachine, kUninstall}};
  EXPECT_EQ(ProbeInstallState("Sample"), kProbeNoRights);

  platform_.Switches().registryCreateDenied.clear();
  // An unavailable registry also maps to kProbeNoRights, so all three failures give one answer.
  platform_.Switches().registryAvailable = false;
  EXPECT_EQ(ProbeInstallState("Sample"), kProbeNoRights);
}

TEST_F(AdminCheckTest, TokenFailuresRaise) {
  // An unreadable token raises EOSError rather than reading as "not an administrator".
  platform_.Switches().tokenReadable = false;
  EXPECT_THROW(IsAdministrator(kAdministratorsRid), EOSError);
}

}  // namespace
