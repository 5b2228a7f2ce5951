// The Japanese notice for an installation that failed, worded from the engine's failure value.
#pragma once

#include <string>

#include "engine/InstallFailure.h"

// "インストールできませんでした。", what went wrong, the file or list line, the system's words,
// then "インストールを取り消します。", the lines joined by "%%%n" as the settings' texts are.
std::string FailureNotice(const TInstallFailure& failure);

// The same in one line for the run's log (which writes it as UTF-8): what went wrong, the path and
// the system's words.
std::string FailureLogText(const TInstallFailure& failure);

// The notice for a removal refused as it began (its product folder, or a folder above it, is a
// link or junction, or the folder cannot be held): "アンインストールできませんでした。", why, and
// the folder concerned.
std::string RemovalFailureNotice(const TInstallFailure& failure);
