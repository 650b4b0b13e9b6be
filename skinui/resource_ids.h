// Dialog and control identifiers of the skinned dialog's resources.
#pragma once

namespace orvale::skinui {

enum DialogId : int {
    kAboutDialog = 100,
    kTabDialog = 1028,
    kColorMapPage = 1029,
    kMainDialog = 1030,
    kGeneralPage = 1031,
    kAdvancedPage = 1032,
    kLoadPage = 1033,
};

enum MainDialogControl : int {
    kTitleBar = 1123,
    kInfoButton = 1157,
    kCloseButton = 1158,
};

enum TabDialogControl : int {
    kGeneralTab = 1030,
    kAdvancedTab = 1031,
    kColorMapTab = 1032,
    kTabBar = 1034,
};

enum AboutControl : int {
    kAboutFrame = 1170,
    kAboutLogo = 1171,
    kAboutDriverName = 1159,
    kAboutNotice = 1160,
    kAboutVersion = 1161,
    kAboutBuildDate = 1162,
    kAboutVersionLabel = 1163,
    kAboutBuildDateLabel = 1164,
};

enum LoadPageControl : int {
    kLoadPageText = 1180,
};

}  // namespace orvale::skinui
