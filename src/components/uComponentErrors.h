#pragma once
// The errors the companion components raise. Callers catch them per document
// or per file and go on with the next one.

#include <QString>
#include <stdexcept>

namespace tabrix {

class EComponentError : public std::runtime_error {
 public:
  explicit EComponentError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

/// A document file that cannot be read or written.
class EDocumentError : public EComponentError {
 public:
  using EComponentError::EComponentError;
};

/// A syntax file that cannot be read, parsed or written.
class ESyntaxError : public EComponentError {
 public:
  using EComponentError::EComponentError;
};

}  // namespace tabrix
