#pragma once
// Entry header of the platform seam. engine/ and source/ include only
// headers under platform/; none of them includes SDL, GL or FreeType.
