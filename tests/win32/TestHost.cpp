// morvale-test-host: a small Windows program the Wine tests drive the screen saver with, playing
// the display control panel's part. It starts the .scr, finds its windows, reads and sets their
// controls, and reports on stdout, one fact a line:
//
//   morvale-test-host dialog "COMMAND LINE" STEP...
//     Starts the command line ("{owner}" in it becomes the handle of a window of this program,
//     which the dialog is then to be modal to), waits for the "Screensaver Setting" dialog and
//     runs the steps: texts (every control: "control CLASS CHECKED TEXT", then "disabled TEXT"
//     when it is disabled), set:TEXT=0|1 (a check
//     box), track:N (the track bar), press:TEXT (a button, as a click), key:esc, close (the title
//     bar's close button). Prints "startup-ms", "owner-disabled" when there is an owner, and the
//     program's "exit" code.
//   morvale-test-host preview WIDTH HEIGHT "COMMAND LINE"
//     Starts the command line ("{parent}" becomes the handle of a WIDTH x HEIGHT area of a window
//     of this program), waits for the preview's child window, prints "startup-ms", its "style",
//     "title", "size" and the screen's "pixel"s at the centre and the corners of the area (Wine
//     draws no child window of another process: there they stay the area's white), then
//     destroys the area and prints the program's "exit" code.
//   morvale-test-host preview-orphan WIDTH HEIGHT "COMMAND LINE"
//     As preview, up to the preview's window; then prints the program's "pid" and ends at once,
//     leaving its windows to the system, as a host that crashes or is killed does.
//   morvale-test-host studio-start "COMMAND LINE"
//     Starts MorvaleStudio.exe and waits for its window to answer: prints "startup-ms" (from the
//     start to a window that answers its test hook) and leaves it running.
//   morvale-test-host studio COMMAND...
//     Sends each command to the running Studio's test hook (WM_COPYDATA, see
//     backends/win32studio/StudioTestHook.cpp) and prints each line of each answer as "reply LINE".
//   morvale-test-host wait-process PID MS
//     Waits up to MS for the process PID to end: prints "gone-ms" (how long it still ran after
//     this program began) and its "exit" code ("unknown" when it was gone before), or "exit -1"
//     when it still runs.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

long MsSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Serves this program's windows for ms (the screen saver's dialog sends to its owner).
void Pump(DWORD ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (Clock::now() < end);
}

template <typename Test>
bool PumpUntil(Test test, DWORD timeoutMs) {
  const auto start = Clock::now();
  while (!test()) {
    if (MsSince(start) > long(timeoutMs)) return false;
    Pump(20);
  }
  return true;
}

std::wstring Replace(std::wstring text, const std::wstring& what, const std::wstring& with) {
  const std::size_t at = text.find(what);
  if (at != std::wstring::npos) text.replace(at, what.size(), with);
  return text;
}

struct Process {
  PROCESS_INFORMATION info{};
  bool started = false;
  explicit Process(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &info) != 0;
    if (!started) Say("error cannot start the program (" + std::to_string(GetLastError()) + ")");
  }
  ~Process() {
    if (!started) return;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  // The exit code, or -1 when the program is still running after timeoutMs.
  long Wait(DWORD timeoutMs) {
    if (!PumpUntil([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs)) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return long(code);
  }
};

HWND PlainWindow(HWND parent, int x, int y, int width, int height) {
  static const wchar_t* kClass = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    windowClass.lpszClassName = L"MorvaleTestHost";
    RegisterClassW(&windowClass);
    return L"MorvaleTestHost";
  }();
  const DWORD style = (parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE) | WS_CLIPCHILDREN;
  return CreateWindowExW(0, kClass, L"Morvale test host", style, x, y, width, height, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// WM_GETTEXT itself: GetWindowText gives only the caption of another program's window, not
// what its edit control holds.
std::wstring Text(HWND window) {
  wchar_t text[4096] = L"";
  SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

// A function of its own: a lambda has no stdcall form, which 32-bit callbacks need.
BOOL CALLBACK AddChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> all;
  EnumChildWindows(root, AddChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

HWND Control(HWND dialog, const std::wstring& text) {
  for (HWND child : Descendants(dialog))
    if (Text(child) == text) return child;
  Say("error no control \"" + Utf8(text) + "\"");
  return nullptr;
}

HWND ControlOfClass(HWND dialog, const std::wstring& className) {
  for (HWND child : Descendants(dialog))
    if (ClassOf(child) == className) return child;
  return nullptr;
}

void PrintControls(HWND dialog) {
  Say("control dialog - " + Utf8(Text(dialog)));
  for (HWND child : Descendants(dialog)) {
    const std::wstring name = ClassOf(child);
    std::string state = "-";
    if (name == L"Button" && (GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX)
      state = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0";
    else if (name == TRACKBAR_CLASSW)
      state = std::to_string(SendMessageW(child, TBM_GETPOS, 0, 0));
    std::wstring text = Text(child);
    // Tab texts do not cross the process boundary; the count does.
    if (name == L"SysTabControl32") text = std::to_wstring(SendMessageW(child, TCM_GETITEMCOUNT, 0, 0)) + L" tabs";
    // One line a control: line ends in a text become "\n".
    std::string line = Utf8(text), flat;
    for (char c : line) flat += c == '\r' ? std::string() : c == '\n' ? std::string("\\n") : std::string(1, c);
    Say("control " + Utf8(name) + " " + state + " " + flat);
    if (!IsWindowEnabled(child)) Say("disabled " + flat);
  }
}

int Dialog(const std::vector<std::wstring>& args) {
  if (args.empty()) return 2;
  HWND owner = nullptr;
  std::wstring commandLine = args[0];
  if (commandLine.find(L"{owner}") != std::wstring::npos) {
    owner = PlainWindow(nullptr, 0, 0, 200, 100);
    commandLine = Replace(commandLine, L"{owner}", std::to_wstring(reinterpret_cast<std::uintptr_t>(owner)));
  }
  const auto start = Clock::now();
  Process program(commandLine);
  if (!program.started) return 1;
  HWND dialog = nullptr;
  if (!PumpUntil([&] {
        dialog = FindWindowW(nullptr, L"Screensaver Setting");
        return dialog && IsWindowVisible(dialog);
      }, 180000)) {  // the i686 build under emulation is slow to start
    Say("error no dialog");
    Say("exit " + std::to_string(program.Wait(0)));
    return 1;
  }
  Say("startup-ms " + std::to_string(MsSince(start)));
  if (owner) {
    Say(std::string("owner-disabled ") + (IsWindowEnabled(owner) ? "0" : "1"));
    Say(std::string("owned ") + (GetWindow(dialog, GW_OWNER) == owner ? "1" : "0"));
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& step = args[i];
    if (step == L"texts") {
      PrintControls(dialog);
    } else if (step.rfind(L"set:", 0) == 0) {
      const std::size_t eq = step.rfind(L'=');
      if (HWND box = Control(dialog, step.substr(4, eq - 4)))
        SendMessageW(box, BM_SETCHECK, step.substr(eq + 1) == L"1" ? BST_CHECKED : BST_UNCHECKED, 0);
    } else if (step.rfind(L"track:", 0) == 0) {
      SendMessageW(ControlOfClass(dialog, TRACKBAR_CLASSW), TBM_SETPOS, TRUE, _wtoi(step.c_str() + 6));
    } else if (step.rfind(L"press:", 0) == 0) {
      if (HWND button = Control(dialog, step.substr(6))) SendMessageW(button, BM_CLICK, 0, 0);
    } else if (step == L"key:esc") {
      PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    } else if (step == L"close") {
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    Pump(100);
  }
  const long code = program.Wait(10000);
  Say("exit " + std::to_string(code));
  if (owner) Say(std::string("owner-enabled-after ") + (IsWindowEnabled(owner) ? "1" : "0"));
  return code == 0 ? 0 : 1;
}

std::string PixelAt(HDC screen, POINT p) {
  const COLORREF c = GetPixel(screen, p.x, p.y);
  return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " + std::to_string(GetBValue(c));
}

// The preview's window, once the program started with command line (its "{parent}" the area)
// has made it in area; nullptr when it never comes.
HWND StartPreview(Process& program, HWND area) {
  if (!program.started) return nullptr;
  const auto start = Clock::now();
  HWND preview = nullptr;
  if (!PumpUntil([&] { return (preview = FindWindowExW(area, nullptr, L"MorvaleScreenSaverPreview", nullptr)); },
                 60000)) {
    Say("error no preview window");
    Say("exit " + std::to_string(program.Wait(0)));
    return nullptr;
  }
  // The picture is loaded before the window is made: the window is the start-up's end.
  Say("startup-ms " + std::to_string(MsSince(start)));
  return preview;
}

std::wstring PreviewCommandLine(const std::wstring& commandLine, HWND area) {
  return Replace(commandLine, L"{parent}", std::to_wstring(reinterpret_cast<std::uintptr_t>(area)));
}

int Preview(const std::vector<std::wstring>& args) {
  if (args.size() < 3) return 2;
  const int width = _wtoi(args[0].c_str()), height = _wtoi(args[1].c_str());
  HWND host = PlainWindow(nullptr, 50, 50, width + 40, height + 40);
  HWND area = PlainWindow(host, 20, 20, width, height);
  Pump(200);
  Process program(PreviewCommandLine(args[2], area));
  HWND preview = StartPreview(program, area);
  if (!preview) return 1;
  Pump(500);
  POINT centre{width / 2, height / 2};
  ClientToScreen(area, &centre);
  HDC screen = GetDC(nullptr);
  Say("style " + std::to_string(GetWindowLongW(preview, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_POPUP |
                                                                     WS_CAPTION | WS_BORDER)));
  Say("title " + Utf8(Text(preview)));
  RECT client;
  GetClientRect(preview, &client);
  Say("size " + std::to_string(client.right) + " " + std::to_string(client.bottom));
  Say("pixel centre " + PixelAt(screen, centre));
  const POINT corners[] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}};
  for (POINT corner : corners) {
    ClientToScreen(area, &corner);
    Say("pixel corner " + PixelAt(screen, corner));
  }
  ReleaseDC(nullptr, screen);
  DestroyWindow(area);
  const long code = program.Wait(10000);
  Say("exit " + std::to_string(code));
  DestroyWindow(host);
  return code == 0 ? 0 : 1;
}

int PreviewOrphan(const std::vector<std::wstring>& args) {
  if (args.size() < 3) return 2;
  HWND host = PlainWindow(nullptr, 50, 50, _wtoi(args[0].c_str()) + 40, _wtoi(args[1].c_str()) + 40);
  HWND area = PlainWindow(host, 20, 20, _wtoi(args[0].c_str()), _wtoi(args[1].c_str()));
  Pump(200);
  Process program(PreviewCommandLine(args[2], area));
  if (!StartPreview(program, area)) return 1;
  Pump(300);
  Say("pid " + std::to_string(program.info.dwProcessId));
  // No window destroyed, no handle closed: the process just ends.
  ExitProcess(0);
}

int WaitProcess(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return 2;
  const auto start = Clock::now();
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(_wtoi(args[0].c_str())));
  if (!process) {
    // Ended, and forgotten, before this program came.
    Say("gone-ms 0");
    Say("exit unknown");
    return 0;
  }
  const bool ended = WaitForSingleObject(process, DWORD(_wtoi(args[1].c_str()))) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (ended) Say("gone-ms " + std::to_string(MsSince(start)));
  Say("exit " + (ended ? std::to_string(code) : std::string("-1")));
  return ended ? 0 : 1;
}

// ---- the Studio ----

std::string studioAnswer;
bool studioAnswered = false;

LRESULT CALLBACK AnswerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    studioAnswer.assign(static_cast<const char*>(data->lpData), data->cbData);
    studioAnswered = true;
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Sends one command to the Studio's window and gives its answer; nothing when it gave none.
bool AskStudio(HWND studio, const std::string& command, std::string& answer) {
  static HWND reply = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = AnswerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MorvaleTestHostAnswer";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"MorvaleTestHostAnswer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  studioAnswered = false;
  COPYDATASTRUCT data{1, DWORD(command.size()), const_cast<char*>(command.data())};
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(studio, WM_COPYDATA, WPARAM(reply), reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 20000,
                           &result) ||
      !studioAnswered)
    return false;
  answer = studioAnswer;
  return true;
}

HWND StudioWindow() { return FindWindowW(L"MorvaleStudioWindow", nullptr); }

int StudioStart(const std::vector<std::wstring>& args) {
  if (args.size() != 1) return 2;
  const auto start = Clock::now();
  Process studio(args[0]);
  if (!studio.started) return 1;
  std::string answer;
  if (!PumpUntil([&] { return StudioWindow() && IsWindowVisible(StudioWindow()) && AskStudio(StudioWindow(), "state", answer); },
                 120000)) {
    Say("error the Studio's window never answered");
    return 1;
  }
  Say("startup-ms " + std::to_string(MsSince(start)));
  return 0;
}

int Studio(const std::vector<std::wstring>& args) {
  HWND studio = StudioWindow();
  if (!studio) {
    Say("error no Studio window");
    return 1;
  }
  for (const std::wstring& command : args) {
    std::string answer;
    if (!AskStudio(studio, Utf8(command), answer)) {
      Say("error no answer to " + Utf8(command));
      return 1;
    }
    std::size_t from = 0;
    for (std::size_t to; (to = answer.find('\n', from)) != std::string::npos; from = to + 1)
      Say("reply " + answer.substr(from, to - from));
    Say("reply " + answer.substr(from));
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.empty()) return 2;
  const std::wstring command = args[0];
  args.erase(args.begin());
  if (command == L"dialog") return Dialog(args);
  if (command == L"preview") return Preview(args);
  if (command == L"preview-orphan") return PreviewOrphan(args);
  if (command == L"wait-process") return WaitProcess(args);
  if (command == L"studio-start") return StudioStart(args);
  if (command == L"studio") return Studio(args);
  Say("error unknown command " + Utf8(command));
  return 2;
}
