#include "document/uElementWalks.h"

#include "components/uHTMLTextDocument.h"

#include <algorithm>

namespace tabrix {

namespace {

// The element at p, or false when the source could not answer there.
bool Ask(const TElementSource& source, int p, THTMLElement& element, int& start) {
  try {
    element = source.Element(p, start);
    return true;
  } catch (...) {
    return false;
  }
}

// Where a forward walk goes after looking at the element at p: behind it,
// and never less than one character on.
int Behind(int p, int start, const THTMLElement& element) {
  return start >= 0 ? std::max(p + 1, start + element.Length) : p + 1;
}

// Walks forward from p to the first element found(element, start) accepts;
// its start, or -1. Each element seen first moves position to its start.
template <class Found>
int WalkForward(const TElementSource& source, int p, int& position, Found found) {
  while (p < source.Length) {
    THTMLElement element;
    int start = -1;
    if (!Ask(source, p, element, start)) {
      ++p;
      continue;
    }
    if (start >= 0) position = start;
    if (start >= 0 && found(element, start)) return start;
    p = Behind(p, start, element);
  }
  return -1;
}

// The next element of a type with content, as both content walks share it.
QString NextElementWithContent(const TElementSource& source, int type, int& position) {
  QString text;
  WalkForward(source, std::max(0, position), position, [&](const THTMLElement& element, int start) {
    if (element.Type != type) return false;
    text = source.Range(start, std::min(start + element.Length, source.Length));
    return !text.trimmed().isEmpty();
  });
  return text.trimmed().isEmpty() ? QString() : text;
}

}  // namespace

TElementSource ServerElements(const HTMLTextDocument& server) {
  return {[&server](int position, int& start) { return server.GetElementAt(position, start); },
          [&server](int start, int end) { return server.GetTextRange(start, end); }, server.Length(),
          [&server](int type, int position, bool forward) { return server.FindElementOfType(type, position, forward); }};
}

int FindNextElement(const TElementSource& source, int type, int position) {
  int p = std::max(0, position);
  if (position >= 0) {
    THTMLElement element;
    int start = -1;
    p = Ask(source, position, element, start) ? Behind(position, start, element) : position + 1;
  }
  if (source.Find) return p < source.Length ? source.Find(type, p, true) : -1;
  int seen = 0;
  return WalkForward(source, p, seen, [type](const THTMLElement& element, int) { return element.Type == type; });
}

int FindPrevElement(const TElementSource& source, int type, int position) {
  int p = source.Length - 1;
  if (position < source.Length) {
    THTMLElement element;
    int start = -1;
    p = Ask(source, position, element, start) && start >= 0 ? start - 1 : position - 1;
  }
  if (source.Find) return p >= 0 ? source.Find(type, p, false) : -1;
  while (p >= 0) {
    THTMLElement element;
    int start = -1;
    if (!Ask(source, p, element, start)) {
      --p;
      continue;
    }
    if (element.Type == type && start >= 0) return start;
    p = start >= 0 ? std::min(p - 1, start - 1) : p - 1;
  }
  return -1;
}

QString NextTextElement(const TElementSource& source, int& position) {
  return NextElementWithContent(source, etText, position);
}

QString NextTagText(const TElementSource& source, int& position) {
  return NextElementWithContent(source, etTag, position);
}

}  // namespace tabrix
