#pragma once
// The image lists of the program's lists and trees, by index: which picture
// of the picture place each index shows. The indexes are those the web-site
// model, the Internet Files model and the task list store on their items.

#include <QIcon>
#include <QString>

namespace tabrix {

/// The web-site image list: 4 local link, 5 local image, 6 external
/// resource, 7 remote link, 8 remote image, 9 web site, 10 closed folder,
/// 11 open folder, 12 and 13 a remote folder not yet listed (closed, open),
/// 14 the Internet, 15 an Internet site, 24 a local applet, embedded file,
/// sound or custom link, 25 their remote forms. Empty for any other index.
QString ProjectImageName(int index);
/// Its picture; null for an index the list does not hold.
QIcon ProjectImage(int index);

/// The state images: 1 not verified, 2 verified OK, 3 failed, 10 being
/// verified (a result of the link check); 7 not started, 8 in progress,
/// 9 completed (a task). Empty for any other index.
QString StateImageName(int index);
QIcon StateImage(int index);

/// Task Properties' image list: 0 not started, 1 in progress, 2 completed
/// (the status's), 3 high, 4 normal, 5 low (the priority's).
QString TaskImageName(int index);
QIcon TaskImage(int index);

/// An icon showing one picture as it stands and another while selected
/// (a tree's image and selected image).
QIcon WithSelectedImage(const QIcon& normal, const QIcon& selected);

}  // namespace tabrix
