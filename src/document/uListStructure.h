#pragma once
// A list on the page (UL, OL, DL) read as a structure of its items, so the
// list dialogs can edit it in place: an item the user left alone keeps its
// markup whole (its LI, DT or DD tag with every attribute, nested lists,
// comments, line breaks), a changed item gets only its text replaced, and
// only items the user added or removed come or go.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {

/// One item of a list: [start, end) is all of it up to the next item (or the
/// list's end tag); [textStart, textEnd) is its text without the blanks
/// around it.
struct TListItem {
  QString name;  ///< "li", "dt" or "dd", in lower case
  qsizetype start = 0, textStart = 0, textEnd = 0, end = 0;
  qsizetype ownEnd = 0;  ///< just past its own end tag; textEnd when it has none
};

/// The first UL, OL or DL element of a text and its own items (items of
/// lists nested in them belong to those items).
struct TListStructure {
  QString name;  ///< "ul", "ol" or "dl"; empty when the text holds no list
  qsizetype openStart = -1, openEnd = -1;    ///< its start tag
  qsizetype closeStart = -1, closeEnd = -1;  ///< its end tag; both the text's end when it has none
  QList<TListItem> items;
  bool found() const { return !name.isEmpty(); }
};

TListStructure ReadListStructure(const QString& text);

/// An item's text as a dialog shows it on one line: line breaks read as
/// blanks.
QString ListItemLine(const QString& text, const TListItem& item);

/// Which old entry each new entry is: -1 for an entry the user added. Equal
/// entries are matched, in order where they kept it and as a move where the
/// user moved one (two swapped lines keep their own items); what is left
/// between two entries matched in order pairs up in order (an entry edited
/// in its place), and the rest is new or gone. Time and memory grow with the
/// entries, never with their square.
QList<int> AlignEntries(const QStringList& before, const QStringList& after);

/// Walks an edit of oldCount entries aligned by map (AlignEntries): entry(j,
/// i) for each new entry in order, with its old entry i or -1, and
/// removed(i) for each old entry none of the new ones is, where it stood:
/// right after the old entry kept before it (or before all).
void WalkAlignedEntries(const QList<int>& map, qsizetype oldCount, const std::function<void(qsizetype j, int i)>& entry,
                        const std::function<void(int i)>& removed);

/// between (a list's text from its start tag to its first item) with the
/// LH heading's text set to heading: replaced in place, taken out with its
/// tags when heading is empty, or inserted (as inserted) when there was none.
QString SetListHeading(const QString& between, const QString& heading, const QString& inserted);

/// What stays of an item the user removed: the markup after its own end tag
/// (a comment before the next item), unless that is only blanks.
QString RemovedItemRest(const QString& source, const TListItem& item);

/// The segment of an item with its text replaced by text.
QString ReplaceItemText(const QString& source, const TListItem& item, const QString& text);

}  // namespace tabrix
