// Which lines of an earlier installation's record a reinstall carries into its own record: only
// those the current settings could have made. The earlier record comes from the UnInstall.exe in
// the product folder, which anyone who may write there can have replaced, and the uninstaller
// carries its lines out elevated; the guards of the undo (engine/UndoGuards.h) would still let a
// planted line delete another product's shortcut or an empty folder above the product folder.
//
//   sub    a folder chain of one level at most: it reaches the product folder, never one above it
//   file   a relative path the product folder can hold (undoguard::PlainRelativePath)
//   reg    the uninstall key of this product (KeyName) or a value of it
//   link   a folder level of ShortcutMenuName below either programs folder, or a shortcut the
//          settings name, in its own place: Shortcut<N> in that menu folder, ShortcutDesktop<N> on
//          either desktop, ShortcutStartup<N> in either start-up folder (the current user's or all
//          users', since the earlier installation may have chosen either)
//
// Names are compared with letter case ignored. A setting the shortcut phase refuses (a link name
// or ShortcutMenuName that leaves its folder) allows nothing.
#pragma once

#include "engine/UninstallRecord.h"

class TMessageTable;

// The filter for record::MergeEarlierRecord. It reads the settings and the shell folders once and
// keeps what it needs: the table may go before the filter.
record::CarryFilter CarryFromSettings(const TMessageTable& settings);
