#pragma once
// The command numbers of the Studio's menus and controls (menu items, the key table and the test
// hook's menu names share them).

namespace morvale::studio_command {

enum : int {
  kNew = 100,
  kOpen,
  kSave,
  kSaveAs,
  kQuit,
  kUndo,
  kRedo,
  kRedoY,  // Ctrl+Y, Windows' other key for Redo
  kRemove,
  kSelectAll,
  kAddPictures,
  kAddFolder,
  kSortByName,
  kSortByTime,
  kPlay,
  kBuild,
  kInstall,
  kCancelBuild,
  kHideMessage,
  // Controls.
  kStrip = 300,
  kTabs,
  kProblems,
  kMessageBar,
  kMusicList,
  kMusicAdd,
  kMusicRemove,
  kMusicUp,
  kMusicDown,
  kStyleList,
  kStylesAll,
  kStylesGentle,
  kStylesNone,
  kFirstBinding = 1000,  // the settings' controls: kFirstBinding + their binding's number
};

}  // namespace morvale::studio_command
