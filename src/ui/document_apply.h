#pragma once
// The window's Apply on the session bus: a profile document (profile_document.h) made on the
// mouse through the settings editor, as zorvanctl's `apply` makes it, without waiting on this
// thread. The document is read over the current profile; an on-board profile it names is made
// active first (and read); its changes are planned and tried on a copy, so that a document that
// is malformed, of another model or refused by a rule changes nothing; then they are made one
// after another, each written and read back, and the active profile is read again so that the
// pages show what the mouse holds.
#include <QByteArray>
#include <QString>

#include <functional>

namespace zorvan {

class DeviceSession;
class SettingsEditor;

// `done` gets nothing when all went through, else what zorvanctl's `apply` says of it, its
// file named "the document" or, where the file's name leads the message, left out
// ("record.lod: ...; nothing was changed"). It is called on this thread: at once for a document
// refused before anything was asked of the mouse, later otherwise.
using DocumentApplied = std::function<void(const QString& error)>;
void ApplyDocument(DeviceSession& session, SettingsEditor& editor, const QByteArray& json, DocumentApplied done);

// Reads the mouse's active profile again (the pages show it once read); `done` when that read
// has ended.
void ReadAgain(DeviceSession& session, std::function<void()> done);

}  // namespace zorvan
