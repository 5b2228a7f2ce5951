// Shows the program's confirmation dialog over a main form on real windows, for a person or a
// Wine test to answer: Japanese text and the captions はい(Y) / いいえ(N). Prints the answer
// (1 yes, 0 no) and how often the main form's 50 ms timer fired while the dialog was up, which
// shows that the dialog's modal loop keeps the timer running.
//
// usage: dialog_demo.exe            the confirmation dialog
//        dialog_demo.exe notice     the notice dialog with the caption OK(O)
//        dialog_demo.exe tree       a shell folder tree of the fixed drives' folders: prints the
//                                   listed drives and the selection of C:\windows\system32
#include <cstdio>
#include <cwchar>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/ShellTree.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"
#include "forms/win32/Win32Backend.h"
#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  TWin32Backend backend;
  Application().SetTitle(kTitle);

  TForm main(nullptr, "Form1");
  main.SetCaption(kMainCaption);
  main.SetClientSize(500, 300);
  main.SetBorderStyle(TBorderStyle::Single);
  main.SetBorderIcons(true, true, false);
  main.SetPosition(TFormPosition::ScreenCenter);
  main.SetFont({kFace, 12, kShiftJisCharset});
  int ticks = 0;
  auto& timer = main.Add<TTimer>("Timer1");
  timer.OnTimer = [&](TControl&) { ++ticks; };
  timer.SetInterval(50);
  Application().SetMainForm(main);
  main.Show();

  if (argc > 1 && std::wcscmp(argv[1], L"tree") == 0) {
    ShowTree(main);
  } else if (argc > 1 && std::wcscmp(argv[1], L"notice") == 0) {
    ShowNoticeDialog("%%%app", kText, "OK(O)", &main);
    std::printf("closed\n");
  } else {
    std::printf("answer=%d\n", ShowConfirmDialog("%%%app", kText, kYes, kNo, &main));
  }
  std::printf("ticks=%d\n", ticks);
  std::fflush(stdout);
  return 0;
}
