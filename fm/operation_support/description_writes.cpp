#include "fm/operation_support/description_writes.h"

#include <string>

#include "fm/file_services/descriptions.h"
#include "fm/operation_support/op_ui.h"
#include "platform/dos/dos.h"

namespace wyn {

void FinishDescriptions(DescriptionBatch& batch, OpUi& ui) {
    // Its own stop: the operation is over, and whatever ended it, each description
    // file that cannot be written is still asked about until Stop here.
    bool stopped = false;
    FailurePolicy failures(ui, stopped, true);
    IgnoreError(batch.Finish([&](const std::string& dir, DosCode code) {  // each file that stays as it was is asked about here
        if (failures.Stopped()) return false;
        // "C:\" stays the root; any other directory is named without its backslash.
        const std::string shown = dir.size() > 3 && dir.back() == '\\' ? dir.substr(0, dir.size() - 1) : dir;
        return failures.Ask("Unable to write the descriptions in|" + shown, code) == FileStep::Retry;
    }));
}

}  // namespace wyn
