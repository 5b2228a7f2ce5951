// Fixed texts of the program entry (Shift-JIS).
#pragma once

// インストーラー: the application title until the settings name the product.
constexpr char kDefaultApplicationTitle[] = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x89\x81\x5B";
// リリースインストーラを生成しますか？: asked when the program starts as a bare executable.
constexpr char kPackagerQuestion[] =
    "\x83\x8A\x83\x8A\x81\x5B\x83\x58\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x89\x82\xF0\x90\xB6\x90\xAC"
    "\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";
// The start-up notices, shown before any settings can be read (ASCII, as the program shows them).
constexpr char kFileNotFoundNotice[] = "File Not Found. ";
constexpr char kNoKeyNameNotice[] = "Not Found Registry KeyName.";
