// uidriver: drives the windows of another program for the end-to-end tests under Wine.
// One command per run; exit 0 on success, 1 with a message on stderr on failure or timeout,
// 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/uidriver/Actions.h"
#include "tools/uidriver/Controls.h"
#include "tools/uidriver/Driver.h"
#include "tools/uidriver/Layout.h"
#include "tools/uidriver/WindowSearch.h"

using namespace uidriver;

namespace {

// Printed after every usage error and when no command is given, so each branch of Run and each
// option it allows should appear here.
const char kUsage[] =
    "usage: uidriver COMMAND ...\n"
    "  wait-window (--title T | --title-contains T | --class C)... [--timeout MS]\n"
    "  exists (--title T | --title-contains T | --class C)...   exit 0 if shown, 1 if not\n"
    "  wait-gone HWND [--timeout MS]\n"
    "  wait-text HWND TEXT [--click BUTTON] [--then-click CAPTION] [--timeout MS]   until a visible\n"
    "                       control of HWND shows TEXT; prints the ms it took (from the click of\n"
    "                       BUTTON, when given); then at once clicks HWND's button CAPTION\n"
    "  find HWND TEXT       the handle of the control below HWND with this text (as click --text)\n"
    "  list HWND            child controls: hwnd class id state rect text (tab-separated); the\n"
    "                       state of a check box or radio button ends in checked/unchecked\n"
    "  rect HWND            the window's rect on the screen, tab, its client width,height\n"
    "  text HWND            the window's text\n"
    "  outside HWND         visible controls whose rect leaves their parent's client area\n"
    "                       (hwnd class rect parent-rect text); exit 1 when there is one\n"
    "  focus HWND           the focused control of the window's thread, as list prints it\n"
    "  items HWND           items of a combo box, list box or tree view (tree: paths)\n"
    "  click HWND | click --window W (--text T | --id N)\n"
    "  type HWND TEXT       WM_CHAR per character (top-level: to its focused control)\n"
    "  key HWND KEY         RETURN, ESCAPE, TAB, BACK, F1..F24, A, 0x41, ALT+F4, ALT+Y ...\n"
    "  select-combo HWND (INDEX | TEXT | --text TEXT)\n"
    "  select-tree HWND PATH [--sep C]   path of item texts, '/' between them by default\n"
    "  close HWND           WM_CLOSE\n"
    "window texts are UTF-8 on the command line and in the output; HWND as printed (0x...)\n";

// Thrown for any malformed command line; wmain turns it into exit code 2 with this message
// followed by kUsage, while a Failure from the helpers gives exit code 1.
struct Usage {
  std::string message;
};

// Applies to every waiting command run without --timeout.
constexpr DWORD kDefaultTimeoutMs = 10000;

// The words after the command: named options and positional arguments.
class TArgs {
 public:
  // Any word longer than two characters that starts with "--" is an option and always takes the
  // next word as its value, even one that starts with "--" itself; a bare "--" stays positional.
  // Example: "0x1 OK --timeout 500" gives positionals {0x1, OK} and the option (timeout, 500). A
  // repeated option is kept twice, but Find returns only the first.
  TArgs(int argc, wchar_t** argv, int first) {
    for (int i = first; i < argc; ++i) {
      std::wstring a = argv[i];
      if (a.size() > 2 && a.rfind(L"--", 0) == 0) {
        if (i + 1 >= argc) throw Usage{"option " + ToUtf8(a) + " needs a value"};
        options_.push_back({a.substr(2), argv[++i]});
      } else {
        positional_.push_back(a);
      }
    }
  }
  bool Has(const wchar_t* name) const { return Find(name) != nullptr; }
  std::wstring Get(const wchar_t* name) const {
    const std::wstring* v = Find(name);
    return v ? *v : std::wstring();
  }
  // Parses in base 10; an empty value or any trailing character throws Usage, so "500ms" stops at
  // 'm' and is refused rather than read as 500.
  DWORD Timeout() const {
    if (!Has(L"timeout")) return kDefaultTimeoutMs;
    wchar_t* end = nullptr;
    std::wstring v = Get(L"timeout");
    unsigned long ms = wcstoul(v.c_str(), &end, 10);
    if (v.empty() || *end) throw Usage{"--timeout takes milliseconds"};
    return ms;
  }
  // Throws Usage rather than Failure, so a missing positional ends with exit code 2 and the usage
  // text.
  const std::wstring& Arg(size_t i) const {
    if (i >= positional_.size()) throw Usage{"missing argument"};
    return positional_[i];
  }
  size_t Count() const { return positional_.size(); }
  // Refuses options the command does not know, so a typo cannot silently widen a search.
  void Allow(std::initializer_list<const wchar_t*> names, size_t maxPositional) const {
    // Names are compared without their leading "--". Only an upper bound on positionals is checked
    // here; a missing one is caught later by Arg.
    for (const auto& [name, value] : options_) {
      bool known = false;
      for (const wchar_t* n : names) known = known || name == n;
      if (!known) throw Usage{"unknown option --" + ToUtf8(name)};
    }
    if (positional_.size() > maxPositional) throw Usage{"too many arguments"};
  }

 private:
  const std::wstring* Find(const wchar_t* name) const {
    for (const auto& [n, v] : options_)
      if (n == name) return &v;
    return nullptr;
  }
  std::vector<std::pair<std::wstring, std::wstring>> options_;
  std::vector<std::wstring> positional_;
};

// A title given as an empty string counts as not given, because emptiness is tested rather than
// presence; with neither a title nor a class the query would match any window.
TWindowQuery QueryOf(const TArgs& args) {
  TWindowQuery q;
  if (args.Has(L"title") && args.Has(L"title-contains")) throw Usage{"--title or --title-contains, not both"};
  q.titleContains = args.Has(L"title-contains");
  q.title = q.titleContains ? args.Get(L"title-contains") : args.Get(L"title");
  q.className = args.Get(L"class");
  if (q.title.empty() && q.className.empty()) throw Usage{"give --title, --title-contains or --class"};
  return q;
}

// Each branch first calls Allow with its options and its maximum number of positionals, then
// parses and acts. It returns 0 unless a branch returns 1 (exists finding nothing, outside finding
// a control).
int Run(const std::wstring& command, const TArgs& args) {
  if (command == L"wait-window") {
    args.Allow({L"title", L"title-contains", L"class", L"timeout"}, 0);
    PrintLine(HwndText(WaitTopWindow(QueryOf(args), args.Timeout())));
  } else if (command == L"exists") {
    args.Allow({L"title", L"title-contains", L"class"}, 0);
    // Looks once and does not wait; when nothing matches, the run exits 1 without printing
    // anything.
    HWND hwnd = FindTopWindow(QueryOf(args));
    if (!hwnd) return 1;
    PrintLine(HwndText(hwnd));
  } else if (command == L"wait-gone") {
    args.Allow({L"timeout"}, 1);
    // A handle that is already gone, or never was, counts as gone.
    wchar_t* end = nullptr;
    // Base 0 accepts the "0x..." form that the other commands print, as well as decimal; a zero
    // handle or trailing characters are usage errors.
    auto value = wcstoull(args.Arg(0).c_str(), &end, 0);
    if (*end || value == 0) throw Usage{"not a window handle: " + ToUtf8(args.Arg(0))};
    WaitGone(reinterpret_cast<HWND>(static_cast<uintptr_t>(value)), args.Timeout());
  } else if (command == L"wait-text") {
    args.Allow({L"click", L"then-click", L"timeout"}, 2);
    HWND top = ParseHwnd(args.Arg(0));
    HWND button = args.Has(L"click") ? ParseHwnd(args.Get(L"click")) : nullptr;
    // Taken before the click, so the printed time includes it; the unsigned subtraction at 176
    // still gives the right difference when the tick counter wraps in between.
    const DWORD started = GetTickCount();
    if (button) Click(button);
    WaitControlText(top, args.Arg(1), args.Timeout());
    const DWORD taken = GetTickCount() - started;
    // In the same breath: a test that must catch the program in the middle of its work (a cancel
    // while a file is copied) cannot wait for another start of the driver.
    if (args.Has(L"then-click")) Click(FindShownButton(top, args.Get(L"then-click")));
    PrintLine(std::to_string(taken));
  } else if (command == L"find") {
    args.Allow({}, 2);
    // The empty class lets any class match, whereas click --text only looks at "Button" controls.
    PrintLine(HwndText(FindControlByText(ParseHwnd(args.Arg(0)), args.Arg(1), L"")));
  } else if (command == L"list") {
    args.Allow({}, 1);
    for (const auto& line : ListControls(ParseHwnd(args.Arg(0)))) PrintLine(line);
  } else if (command == L"rect") {
    args.Allow({}, 1);
    PrintLine(Geometry(ParseHwnd(args.Arg(0))));
  } else if (command == L"text") {
    args.Allow({}, 1);
    PrintLine(Escape(ToUtf8(WindowText(ParseHwnd(args.Arg(0))))));
  } else if (command == L"outside") {
    args.Allow({}, 1);
    const auto lines = ControlsOutside(ParseHwnd(args.Arg(0)));
    for (const auto& line : lines) PrintLine(line);
    // The offending controls are printed first, so the caller sees them alongside the failure
    // code.
    if (!lines.empty()) return 1;
  } else if (command == L"focus") {
    args.Allow({}, 1);
    PrintLine(FocusedControl(ParseHwnd(args.Arg(0))));
  } else if (command == L"items") {
    args.Allow({}, 1);
    for (const auto& line : ListItems(ParseHwnd(args.Arg(0)))) PrintLine(line);
  } else if (command == L"click") {
    args.Allow({L"window", L"text", L"id"}, 1);
    if (args.Has(L"window")) {
      // Has(text) == Has(id) is true both when both options are given and when neither is, so
      // exactly one is required and no positional handle may be given alongside them.
      if (args.Count() || args.Has(L"text") == args.Has(L"id")) throw Usage{"click --window W with --text or --id"};
      HWND top = ParseHwnd(args.Get(L"window"));
      // A non-numeric --id is read by _wtoi as 0.
      Click(args.Has(L"text") ? FindControlByText(top, args.Get(L"text"), L"Button")
                              : FindControlById(top, _wtoi(args.Get(L"id").c_str())));
    } else {
      Click(ParseHwnd(args.Arg(0)));
    }
  } else if (command == L"type") {
    args.Allow({}, 2);
    TypeText(ParseHwnd(args.Arg(0)), args.Arg(1));
  } else if (command == L"key") {
    args.Allow({}, 2);
    PressKey(ParseHwnd(args.Arg(0)), args.Arg(1));
  } else if (command == L"select-combo") {
    args.Allow({L"text"}, 2);
    HWND combo = ParseHwnd(args.Arg(0));
    if (args.Has(L"text")) {
      // With --text the item is always taken as text, even when it is all digits, and the handle
      // must be the only positional.
      if (args.Count() != 1) throw Usage{"select-combo HWND --text TEXT"};
      SelectCombo(combo, args.Get(L"text"), true);
    } else {
      const std::wstring& item = args.Arg(1);
      // Without --text, an item made only of digits is passed as an index and anything else as a
      // text, so "12" selects by position and "12a" by text.
      bool digits = item.find_first_not_of(L"0123456789") == std::wstring::npos;
      SelectCombo(combo, item, !digits);
    }
  } else if (command == L"select-tree") {
    args.Allow({L"sep"}, 2);
    // The separator is exactly one UTF-16 unit, since SelectTree receives a single wchar_t.
    std::wstring sep = args.Has(L"sep") ? args.Get(L"sep") : L"/";
    if (sep.size() != 1) throw Usage{"--sep takes one character"};
    SelectTree(ParseHwnd(args.Arg(0)), args.Arg(1), sep[0]);
  } else if (command == L"close") {
    args.Allow({}, 1);
    PostClose(ParseHwnd(args.Arg(0)));
  } else {
    throw Usage{"unknown command " + ToUtf8(command)};
  }
  return 0;
}

// Writes raw bytes straight to the standard error handle, so the UTF-8 text reaches the reader
// exactly as it was built.
void PrintError(const std::string& utf8) {
  std::string line = "uidriver: " + utf8 + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

// The wide entry point receives window texts in UTF-16 from the command line; argv[1] is the
// command and the options start at index 2.
int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    PrintError(std::string("no command\n") + kUsage);
    return 2;
  }
  try {
    return Run(argv[1], TArgs(argc, argv, 2));
  } catch (const Usage& u) {
    PrintError(u.message + "\n" + kUsage);
    return 2;
  } catch (const Failure& f) {
    // The command name is appended, as in "... (wait-window)", so a test log shows which step
    // timed out.
    PrintError(std::string(f.what()) + " (" + ToUtf8(argv[1]) + ")");
    return 1;
  }
}
