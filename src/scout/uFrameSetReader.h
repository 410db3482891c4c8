#pragma once
// The reader's frame-set entry points: a frames document read into a set
// (nested FRAMESET elements become nested sets, FRAME tags frames), and the
// test whether a document is a frames document at all. A document is one
// when a FRAMESET comes before the first element of a body (BODY, P, a
// heading, HR, a list, ADDRESS, BLOCKQUOTE, PRE, IMG, TABLE, FORM); what
// NOFRAMES holds does not count.
//
// FRAMESET elements nest at most kMaxFrameSetDepth deep in one document; a
// deeper one and its end tag are read as if absent. An unterminated comment
// ends the reading with what was read.

#include <QString>

namespace tabrix::scout {

class TSubFrameSet;

inline constexpr int kMaxFrameSetDepth = 16;

/// Reads the frames document into set; documentName is the base of its
/// frames' sources. False when it is no frames document (or cannot be read).
/// The title, BASE HREF and BASE TARGET read go to the top set's Reading.
bool ParseFrameSetFile(TSubFrameSet& set, const QString& fileName);
bool ParseFrameSetBuffer(TSubFrameSet& set, const QString& text, const QString& documentName);
bool IsFrameSetFile(const QString& fileName);
bool IsFrameSetBuffer(const QString& text);

}  // namespace tabrix::scout
