// The description files an operation changed, written when it ends, with the
// failure question for each one that cannot be rewritten.
#pragma once

namespace wyn {

class DescriptionBatch;
class OpUi;

// Finishes the batch: a directory whose description file cannot be rewritten is
// asked about, "Unable to write the descriptions in" and the directory. Retry
// writes it again; Skip leaves that file as it was; Skip all and Stop also ask
// nothing more. Every other directory is still written whatever the answer: its
// lines belong to files the operation already copied, moved or described, and
// a file that fails keeps its old lines, so nothing is lost on any answer.
void FinishDescriptions(DescriptionBatch& batch, OpUi& ui);

}  // namespace wyn
