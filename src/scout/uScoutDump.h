#pragma once
// A readable picture of a document model: one node a line, two spaces a
// level, each line starting with the node's class. For tools and tests.

#include "scout/uReaderParser.h"
#include "scout/uScoutModel.h"

#include <QString>
#include <QStringList>

namespace tabrix::scout {

/// The document as a tree: its sections (tables with their rows, cells and
/// caption), then its forms with their controls, its image maps and the
/// anchors.
QStringList DumpDocument(const TSectionList& document, const QString& title, const TAnchorList& anchors);

/// One section and what it holds, indented by `depth` levels.
void DumpSection(const TSectionBase& section, int depth, QStringList& lines);

/// A text in double quotes: images as [img], controls as [ctl], other control
/// characters, quotes and backslashes as \xNN.
QString QuotedText(const QString& text);

}  // namespace tabrix::scout
