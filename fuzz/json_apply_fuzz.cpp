// The profile document's reader (zorvanctl apply, the window's Apply on the bus) over arbitrary
// documents, and the changes it derives: a document either is refused with a message naming
// what is wrong, or yields changes that, made on a copy by the editing rules, give the profile
// the document describes or a message naming the field.
//
// Input: a model selector byte, then the document.
#include "fuzz_world.h"

#include "app/configuration.h"
#include "profile/rules/profile_document.h"
#include "profile/session/profile_state.h"

namespace {

using namespace zorvan;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::SetUpWorld();
    fuzz::UseModel(data[0]);
    fuzz::ResetSessionProfiles();
    fuzz::ResetLibrary();
    const QByteArray json(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const ProfileRecord current = *fuzz::Profiles().CurrentCopy();
    const int level = 0;

    QString error;
    const std::optional<ProfileDocument> document = ReadProfileDocument(json, current, level, error);
    fuzz::Expect(document.has_value() == error.isEmpty(), "a document refused without a message");
    if (!document)
        return 0;
    const EditContext context = ConfiguredEditContext(*CurrentDevice(), false);
    const std::optional<std::vector<DocumentChange>> changes =
        ChangesToDocument(current, level, *document, context, error);
    fuzz::Expect(changes.has_value() == error.isEmpty(), "changes refused without a message");
    if (!changes)
        return 0;
    // Whatever the verdict, the changes made on the copy keep the record's accessors in range.
    const QString problem = TryChanges(current, level, *changes, *document, context);
    if (problem.isEmpty()) {
        ProfileRecord p = current;
        int l = level;
        EditTarget target(p, l, context);
        for (const DocumentChange& change : *changes)
            fuzz::Expect(change.edit(target).IsChanged(), "a change that passed the trial was refused");
    }
    return 0;
}
