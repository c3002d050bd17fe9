#pragma once

namespace mivora {

class TDM_V2x;

// Replaces every row of the seven tables by the rows of another database (a file read
// beside the open one), as changes of the command being recorded, so that one undo puts
// the rows back. The rows come as the file gave them: no record rule runs. Views are told
// once, at the end.
void replaceTableContents(TDM_V2x& dm, const TDM_V2x& source);

}  // namespace mivora
