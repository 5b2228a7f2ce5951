// Shows the program's message dialogs over a main form on real windows, for a person or a Wine
// test to answer. Prints the answer of the confirmation (1 yes, 0 no) and how often the main
// form's 50 ms timer fired while the dialog was up, which shows that the dialog's modal loop
// keeps the timer running; the main form's label shows the same count as it goes.
//
// usage: dialog_demo.exe [--app TITLE] [--stay] [MODE ARGS...]
//   (no mode)                       the confirmation dialog with Japanese text and the captions
//                                   はい(Y) / いいえ(N)
//   confirm TITLE TEXT YES NO       the confirmation dialog with these texts
//   notice [TITLE TEXT CAPTION]     the notice dialog; without texts, the caption OK(O)
//   tree                            a shell folder tree of the fixed drives' folders: prints the
//                                   listed drives and the selection of C:\windows\system32
//   folder [START]                  the destination page's folder dialog opened at START (by
//                                   default C:\windows): prints the listed drives, the folder
//                                   preselected, and the folder chosen or "cancelled"
// --app sets the application title (which "%%%app" in a title stands for); --stay keeps the main
// form up after the dialog, until it is closed. Texts come as the command line gives them and
// are handed to the dialogs in Shift-JIS (code page 932), as the program keeps its texts.
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/ShellTree.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"
#include "forms/win32/Win32Backend.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Win32Platform.h"
#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"
#include "ui/uDirectoryDialog.h"

namespace {
// テスト用セットアップ
const char kTitle[] = "\x83\x65\x83\x58\x83\x67\x97\x70\x83\x5a\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";
// メインフォーム
const char kMainCaption[] = "\x83\x81\x83\x43\x83\x93\x83\x74\x83\x48\x81\x5b\x83\x80";
// インストールを中止しますか？%%%nファイルはまだ残っています。
const char kText[] =
    "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xf0\x92\x86\x8e\x7e\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48"
    "%%%n"
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x82\xdc\x82\xbe\x8e\x63\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";
// はい(Y), いいえ(N)
const char kYes[] = "\x82\xcd\x82\xa2(Y)";
const char kNo[] = "\x82\xa2\x82\xa2\x82\xa6(N)";
// ＭＳ Ｐゴシック
const char kFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
void ShowTree(TForm& owner) {
  TForm form(&owner, "TreeForm");
  form.SetClientSize(360, 400);
  form.SetBorderStyle(TBorderStyle::Dialog);
  form.SetPosition(TFormPosition::OwnerFormCenter);
  auto& tree = form.Add<TShellTreeView>("ShellTreeView1");
  tree.SetBounds(8, 8, 344, 384);
  tree.SetRoot(TShellRoot::Computer);
  tree.SetRootLines(false);
  // Only folders with a drive-letter path, as the destination dialog lists them.
  tree.OnAddFolder = [](TControl&, const TShellNode& f, bool& accept) {
    accept = f.path.size() >= 3 && f.path[1] == ':';
  };
  tree.OnEditing = [](TControl&, const TShellNode&, bool& allow) { allow = false; };
  tree.OnChange = [](TControl&, const TShellNode& n) { std::printf("selected=%s\n", n.path.c_str()); };
  tree.Refresh();
  const auto top = tree.Children(nullptr);
  if (!top.empty())
    for (const auto& drive : tree.Children(&top.front())) std::printf("listed=%s\n", drive.path.c_str());
  std::printf("select=%d\n", tree.SelectPath("C:\\windows\\system32") ? 1 : 0);
  std::fflush(stdout);
  form.ShowModal();
}

void ShowFolderDialog(TForm& owner, const std::string& start) {
  // フォルダの選択 / 開く / キャンセル / ドライブ内のフォルダを選んでください。
  TDirectoryDialog dialog(&owner, {"\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xcc\x91\x49\x91\xf0",
                                   "\x8a\x4a\x82\xad", "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b",
                                   "\x83\x68\x83\x89\x83\x43\x83\x75\x93\xe0\x82\xcc\x83\x74\x83\x48\x83\x8b"
                                   "\x83\x5f\x82\xf0\x91\x49\x82\xf1\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42"});
  const auto top = dialog.folderTree.Children(nullptr);
  if (!top.empty())
    for (const auto& drive : dialog.folderTree.Children(&top.front())) std::printf("listed=%s\n", drive.path.c_str());
  dialog.SetInitialFolder(start);
  std::printf("preselected=%s\n", dialog.SelectedFolder.c_str());
  std::fflush(stdout);
  dialog.ShowModal();
  std::printf("%s\n", dialog.Accepted ? ("chosen=" + dialog.SelectedFolder).c_str() : "cancelled");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  TWin32Backend backend;
  Win32Platform platform;  // the folder dialog reads the drives and the system's version
  SetPlatform(&platform);
  Application().SetTitle(kTitle);
  bool stay = false;
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--app") == 0 && i + 1 < argc) {
      Application().SetTitle(FromWide(argv[++i]));
    } else if (std::wcscmp(argv[i], L"--stay") == 0) {
      stay = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  const std::wstring mode = args.empty() ? L"confirm" : args[0];
  // The texts after the mode, in Shift-JIS; the built-in ones when none are given.
  auto text = [&](std::size_t i, const char* builtIn) {
    return args.size() > 1 ? (i < args.size() ? FromWide(args[i]) : std::string()) : std::string(builtIn);
  };

  TForm main(nullptr, "Form1");
  main.SetCaption(kMainCaption);
  main.SetClientSize(500, 300);
  main.SetBorderStyle(TBorderStyle::Single);
  main.SetBorderIcons(true, true, false);
  main.SetPosition(TFormPosition::ScreenCenter);
  main.SetFont({kFace, 12, kShiftJisCharset});
  int ticks = 0;
  auto& ticksLabel = main.Add<TLabel>("TicksLabel");
  ticksLabel.SetBounds(8, 8, 200, 20);
  ticksLabel.SetCaption("ticks=0");
  auto& timer = main.Add<TTimer>("Timer1");
  timer.OnTimer = [&](TControl&) { ticksLabel.SetCaption("ticks=" + std::to_string(++ticks)); };
  timer.SetInterval(50);
  Application().SetMainForm(main);
  main.Show();

  if (mode == L"tree") {
    ShowTree(main);
  } else if (mode == L"folder") {
    ShowFolderDialog(main, args.size() > 1 ? FromWide(args[1]) : std::string("C:\\windows"));
  } else if (mode == L"notice") {
    ShowNoticeDialog(text(1, "%%%app"), text(2, kText), text(3, "OK(O)"), &main);
    std::printf("closed\n");
  } else if (mode == L"confirm") {
    const int answer = ShowConfirmDialog(text(1, "%%%app"), text(2, kText), text(3, kYes), text(4, kNo), &main);
    std::printf("answer=%d\n", answer);
  } else {
    std::fprintf(stderr, "unknown mode\n");
    return 2;
  }
  std::printf("ticks=%d\n", ticks);
  std::fflush(stdout);
  if (stay) Application().Run(main);
  return 0;
}
