#pragma once
// A web site's server as the upload and publishing code reach it.

#include <QString>

namespace tabrix {

/// The web server of a web site; Password is plain text, kept in memory only.
struct tWWWServerType {
  QString Server;
  QString Directory;
  QString User;
  QString Password;
  int Port = 21;
  int TimeOut = 10;  ///< seconds
};

}  // namespace tabrix
