#pragma once
// How the viewer resolves links and turns file URLs and typed links into
// file names, and where it keeps its temporary files. Paths are native: "/"
// separates their parts and a file URL is "file:///absolute/path".

#include <QString>

namespace tabrix::scout {

/// True when the name contains "http://", "https://" or "ftp://" anywhere.
/// The schemes are compared with their letter case.
bool IsRemoteURL(const QString& name);

/// True only for an address whose scheme is http or https: the only
/// addresses the viewer ever hands to its HTTP fetcher.
bool IsFetchableURL(const QString& url);

/// The scheme an address starts with ("http" for " HTTP://host/"), in lower
/// case; empty for a path or a name that starts with no scheme.
QString URLScheme(const QString& name);

/// The scheme and host: the part before the first "/" after the first "://";
/// the whole URL when there is no such "/".
QString ExtractURLServer(const QString& url);

/// The folder part of a URL: "x://host" gives "x://host/",
/// "x://host/dir/page.htm" gives "x://host/dir/", "x://host/dir" stays.
QString ExtractURLBase(const QString& url);

/// From the last of ".", "/" and ":": the rest of the name, dot included,
/// when that character is "."; otherwise empty.
QString GetURLExtension(const QString& name);

/// The reference resolved against the base. References with a scheme, with
/// "mailto:" or starting with "#" stay as they are; "../" is not resolved.
QString CombineURL(const QString& base, const QString& reference);

/// A file name for a name that may be a file URL: a name without "/" comes
/// back unchanged; otherwise the first "file://" (in any letter case) is
/// removed, so "file:///data/Web/Index.htm" gives "/data/Web/Index.htm".
QString FileURLToDosName(const QString& name);

/// A file name for a typed link: trimmed, and everything before the third
/// slash of its first "///" dropped, so "file:///data/x.htm" gives
/// "/data/x.htm". Letter case is kept.
QString LinkToDosName(const QString& link);

/// The viewer's temporary folder, ending with "/": private to this process.
QString HtmlTempFolder();

/// A new, empty file in the temporary folder, created exclusively, named
/// "~tx", a unique part and the suffix (".tmp" when none is given). Of the
/// suffix only the letters and digits that follow its dot are kept, at most
/// five, so ".gif?id=3" gives ".gif".
/// Empty when no file could be made.
QString HtmlTempFileName(const QString& suffix = QString());

}  // namespace tabrix::scout
