#pragma once
// Web-site files of an earlier release were INI text files with the same
// extension; they are converted where they lie into the compound form.

#include <QString>
#include <functional>

namespace tabrix {

/// Converts the INI form at path into a web-site file. The new file is
/// written beside the old one and renamed over it in one step, so a failure
/// leaves the old file whole. status receives the status-line texts. True
/// when the file now is a web-site file; false after the message saying why.
bool ConvertOldWebSiteFile(const QString& path, const std::function<void(const QString&)>& status = {});

}  // namespace tabrix
