#pragma once

namespace mivora {

struct FduFileState;
class TDM_V2x;

// Replaces every row of the seven tables by the rows of another database (a file read
// beside the open one), as changes of the command being recorded, so that one undo puts
// the rows back. The rows come as the file gave them: no record rule runs. Views are told
// once, at the end.
void replaceTableContents(TDM_V2x& dm, const TDM_V2x& source);

// Gives the open file what another file read beside it holds beside its tables; the name
// stays the open file's, so that a save writes where the user opened it.
void replaceFileState(FduFileState& open, const FduFileState& source);

}  // namespace mivora
