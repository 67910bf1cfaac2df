#include "ui/document_apply.h"

#include "app/configuration.h"
#include "profile/rules/profile_document.h"
#include "profile/session/device_session.h"
#include "profile/session/settings_editor.h"

#include <memory>
#include <optional>
#include <vector>

namespace zorvan {
namespace {

// One document on its way to the mouse.
struct DocumentRun {
    DeviceSession& session;
    SettingsEditor& editor;
    QByteArray json;
    DocumentApplied done;
    std::vector<DocumentChange> changes;
    size_t made = 0;
};
using Run = std::shared_ptr<DocumentRun>;

QString NothingChanged(const QString& problem)
{
    return problem + QStringLiteral("; nothing was changed");
}

// `next` once no profile read runs (at once when none does).
void WhenNotReading(DeviceSession& session, std::function<void()> next)
{
    if (!session.Reading()) {
        next();
        return;
    }
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&session, &DeviceSession::readFinished, &session, [connection, next] {
        const std::function<void()> go = next;
        QObject::disconnect(*connection);
        go();
    });
}

// The document over the profile `view` shows; nothing with `error` set.
std::optional<ProfileDocument> ReadOver(const DocumentRun& run, const ProfileView& view, QString& error)
{
    if (!view.profile) {
        error = QStringLiteral("there is no profile to apply the document to");
        return std::nullopt;
    }
    return ReadProfileDocument(run.json, *view.profile, view.dpiLevel, error);
}

// Once every change is made: written (ApplyNow) and read back, so that the pages show it. With
// ApplyNow 0 the changes wait in the window's profile for the user to have them written.
void Finish(const Run& run)
{
    if (Options().ApplyNow == 0) {
        run->done({});
        return;
    }
    run->editor.AfterWrites([run](const ChangeOutcome& written) {
        if (!written.Made()) {
            run->done(QStringLiteral("the mouse did not take all of the document; apply it again once the mouse answers"));
            return;
        }
        ReadAgain(run->session, [run] { run->done({}); });
    });
}

// The changes one after another, each once the one before it was made.
void MakeNext(const Run& run)
{
    if (run->made == run->changes.size()) {
        Finish(run);
        return;
    }
    run->editor.ChangeToDocument(run->changes[run->made], true, [run](const ChangeOutcome& outcome) {
        if (outcome.Made()) {
            ++run->made;
            MakeNext(run);
            return;
        }
        const QString notTaken = QStringLiteral("%1 was not taken; %2 of %3 change(s) made before it")
                                     .arg(run->changes[run->made].field)
                                     .arg(run->made)
                                     .arg(run->changes.size());
        run->done(outcome.message ? outcome.message->text.trimmed() + u'\n' + notTaken : notTaken);
    });
}

// The changes from the current profile to the document, tried on a copy before any is made.
void Plan(const Run& run)
{
    const ProfileView view = run->editor.View();
    const DeviceDescription* device = run->session.Connected() ? CurrentDevice() : nullptr;
    QString problem;
    const std::optional<ProfileDocument> document = ReadOver(*run, view, problem);
    std::optional<std::vector<DocumentChange>> changes;
    if (document && device == nullptr)
        problem = QStringLiteral("no supported mouse found");
    else if (document && document->profile && *document->profile != view.index)
        problem = QStringLiteral("the mouse did not switch to profile %1").arg(*document->profile + 1);
    else if (document)
        changes = PlanDocument(*view.profile, view.dpiLevel, *document,
                               ConfiguredEditContext(*device, run->session.UnderPid()), problem);
    if (!changes) {
        run->done(NothingChanged(problem));
        return;
    }
    run->changes = std::move(*changes);
    MakeNext(run);
}

}  // namespace

void ApplyDocument(DeviceSession& session, SettingsEditor& editor, const QByteArray& json, DocumentApplied done)
{
    const auto run = std::make_shared<DocumentRun>(DocumentRun{session, editor, json, std::move(done), {}, 0});
    if (!session.Connected()) {
        run->done(QStringLiteral("no supported mouse found"));
        return;
    }
    if (json.size() > kMaxProfileDocumentSize) {
        run->done(QStringLiteral("the document is larger than a profile document can be"));
        return;
    }
    const ProfileView view = editor.View();
    QString error;
    const std::optional<ProfileDocument> document = ReadOver(*run, view, error);
    if (!document) {
        run->done(NothingChanged(error));
        return;
    }
    if (!document->profile || *document->profile == view.index) {
        Plan(run);
        return;
    }
    // A document of another on-board profile makes that one active first, as `profile N` does.
    const int index = *document->profile;
    editor.SelectProfile(index, [run, index](const ChangeOutcome& switched) {
        if (!switched.Made()) {
            run->done(switched.message ? switched.message->text.trimmed()
                                       : QStringLiteral("the mouse did not switch to profile %1").arg(index + 1));
            return;
        }
        WhenNotReading(run->session, [run] { Plan(run); });
    });
}

void ReadAgain(DeviceSession& session, std::function<void()> done)
{
    session.StartProfileRead();
    WhenNotReading(session, std::move(done));
}

}  // namespace zorvan
