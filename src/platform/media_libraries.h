// The decoding libraries behind the movies and the compressed sounds are
// opened on first use; this starts opening them on a worker thread, so that
// the first movie or sound does not wait for them.
#pragma once

void QmPreloadMediaLibraries();
