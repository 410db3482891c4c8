#pragma once
// The sort order of a list column, kept by the list's owner: the remote-files
// object for the Internet Files list, the web site for its task list. Each
// owner installs itself when it is made; until then a stand-in answers
// "Normal" (ascending) for every column.

#include <QString>

namespace tabrix {

class ISortOrderQuery {
 public:
  virtual ~ISortOrderQuery() = default;
  /// "Normal" for ascending, any other text (the lists use "Reverse") for
  /// descending; column 0 to 6.
  virtual QString GetSortOrder(int column) const = 0;
};

/// The stand-in: every column ascending.
class TNormalSortOrder final : public ISortOrderQuery {
 public:
  QString GetSortOrder(int) const override { return QStringLiteral("Normal"); }
};

/// The remote-file list's column orders.
ISortOrderQuery& InternetFilesSortOrder();
void InstallInternetFilesSortOrder(ISortOrderQuery* query);
/// The web site's task-list column orders.
ISortOrderQuery& WebSiteTaskSortOrder();
void InstallWebSiteTaskSortOrder(ISortOrderQuery* query);

}  // namespace tabrix
