#pragma once

#include <QString>

namespace app {

// Whether the whole text looks like an e-mail address: a local part of
// letters, digits and "._%+-", an "@", one or more domain labels each followed
// by a full stop, and a top-level domain of two to four letters. Thread-safe.
bool isValidEmail(const QString& text);

} // namespace app
