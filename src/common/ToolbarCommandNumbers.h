#pragma once
// The numbers of the built-in toolbar commands. Whoever enables or disables
// a command's button (EnableToolbarCommand) or binds its click names it by
// one of these, so the command table, the document window and the main
// window's command states agree on what each number means.

namespace tabrix {

enum TToolbarCommand : int {
  tcNew = 0,
  tcOpen = 1,
  tcOpenRemote = 2,
  tcOpenWebsite = 3,
  tcCloseWebsite = 4,
  tcTXXOpen = 5,
  tcSave = 6,
  tcSaveAs = 7,
  tcSaveAll = 8,
  tcSaveRemote = 9,
  tcCut = 10,
  tcCopy = 11,
  tcPaste = 12,
  tcFind = 13,
  tcReplace = 14,
  tcUndo = 15,
  tcRedo = 16,
  tcPreview = 17,
  tcSpell = 18,
  tcThes = 19,
  tcPrint = 20,
  tcFont = 21,
  tcBold = 22,
  tcItalic = 23,
  tcUnderline = 24,
  tcCentre = 25,
  tcBackground = 26,
  tcInformation = 27,
  tcPara = 28,
  tcBreak = 29,
  tcNOBR = 30,
  tcHeading = 31,
  tcDHTML = 32,
  tcCreate = 33,
  tcInsert = 34,
  tcImage = 35,
  tcLink = 36,
  tcTarget = 37,
  tcComment = 38,
  tcLine = 39,
  tcList = 40,
  tcDefList = 41,
  tcForm = 42,
  tcFrame = 43,
  tcTable = 44,
  tcQTable = 45,
  tcEmbed = 46,
  tcTabrixLink = 47,
  tcMatching = 48,
  tcTop = 49,
  tcBottom = 50,
  tcHead = 51,
  tcBody = 52,
  tcInteractor = 53,
  tcLinkBot = 54,
  tcPSP = 55,
  tcPreferences = 56,
  tcTagsUpper = 57,
  tcTagsLower = 58,
  tcPasteLeft = 59,
  tcPasteTable = 60,
};

/// How many built-in toolbar commands there are (numbered from 0).
inline constexpr int kToolbarCommandCount = 61;

}  // namespace tabrix
