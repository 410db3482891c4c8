#pragma once
#include <QStringList>

namespace tabrix {

/// The "publish" command; args are those after the word "publish".
int PublishCommand(const QStringList& args);

}  // namespace tabrix
