/*
 * Reads RIFF data in place from a memory buffer, through a handle that holds a pointer, a size and
 * a position. A caller opens the buffer, descends into chunks, reads or seeks, and ascends to step
 * past a chunk. The position ties the calls together: a search starts from it, and a match leaves
 * it at the chunk's contents. The buffer is not copied, so it must outlive the handle.
 */
#include "platform/mmio.h"

#include <algorithm>
#include <cstring>
#include <new>

struct HMMIO__ {
    const BYTE* data;
    DWORD size;
    DWORD pos;
};

namespace {
DWORD ReadLe32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
}  // namespace

// A refusal sets wErrorRet whenever info is given, which tells a bad request from a failed
// allocation.
HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
    if (fileName || !info || info->fccIOProc != FOURCC_MEM || !info->pchBuffer || info->cchBuffer < 0 ||
        (flags & 3) != MMIO_READ) {
        if (info) info->wErrorRet = MMIOERR_CANNOTOPEN;
        return nullptr;
    }
    HMMIO h = new (std::nothrow) HMMIO__{reinterpret_cast<const BYTE*>(info->pchBuffer),
                                         static_cast<DWORD>(info->cchBuffer), 0};
    info->wErrorRet = h ? MMSYSERR_NOERROR : MMSYSERR_NOMEM;
    info->hmmio = h;
    return h;
}

// Frees the handle alone; the buffer stays with whoever passed it to mmioOpenA.
MMRESULT mmioClose(HMMIO h, UINT) {
    if (!h) return MMSYSERR_INVALHANDLE;
    delete h;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO h, char* dest, LONG bytes) {
    if (!h || !dest || bytes < 0) return -1;
    DWORD n = std::min<DWORD>(static_cast<DWORD>(bytes), h->size - h->pos);
    std::memcpy(dest, h->data + h->pos, n);
    h->pos += n;
    return static_cast<LONG>(n);
}

LONG mmioSeek(HMMIO h, LONG offset, int origin) {
    if (!h) return -1;
    int64_t base = origin == 0 ? 0 : origin == 1 ? h->pos : origin == 2 ? h->size : -1;
    if (base < 0) return -1;
    // Summed in 64 bits so that a large offset cannot wrap. A target equal to the size is allowed,
    // and a refused one leaves the position as it was.
    int64_t target = base + offset;
    if (target < 0 || target > h->size) return -1;
    h->pos = static_cast<DWORD>(target);
    return static_cast<LONG>(h->pos);
}

// ck carries the search key in and the found chunk out; it is written only on a match.
MMRESULT mmioDescend(HMMIO h, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags) {
    if (!h || !ck) return MMSYSERR_INVALPARAM;
    // The search stays inside the parent's data, or the file.
    DWORD end = h->size;
    if (parent) {
        uint64_t pend = static_cast<uint64_t>(parent->dwDataOffset) + parent->cksize;
        end = static_cast<DWORD>(std::min<uint64_t>(pend, h->size));
        if (h->pos < parent->dwDataOffset) h->pos = parent->dwDataOffset;
    }
    const FOURCC wantId = ck->ckid;
    const FOURCC wantType = ck->fccType;
    DWORD pos = h->pos;
    for (;;) {
        // A header takes 8 bytes; testing pos first keeps the unsigned subtraction from wrapping.
        if (pos > end || end - pos < 8) return MMIOERR_CHUNKNOTFOUND;
        FOURCC id = ReadLe32(h->data + pos);
        DWORD size = ReadLe32(h->data + pos + 4);
        DWORD data = pos + 8;
        // A size larger than what follows is cut to the bytes present.
        DWORD present = std::min<DWORD>(size, end - data);
        bool isForm = id == FOURCC_RIFF || id == FOURCC_LIST;
        FOURCC type = 0;
        if (isForm) {
            if (present < 4) return MMIOERR_CHUNKNOTFOUND;
            type = ReadLe32(h->data + data);
        }
        bool match;
        if (flags & MMIO_FINDRIFF)
            match = id == FOURCC_RIFF && type == wantType;
        else if (flags & MMIO_FINDLIST)
            match = id == FOURCC_LIST && type == wantType;
        else if (flags & MMIO_FINDCHUNK)
            match = id == wantId;
        else
            match = true;
        if (match) {
            ck->ckid = id;
            ck->cksize = present;
            ck->fccType = type;
            ck->dwDataOffset = data;
            ck->dwFlags = 0;
            // For RIFF and LIST the data offset stays at the form type while the position moves
            // past it, so cksize still counts those 4 bytes.
            h->pos = isForm ? data + 4 : data;
            return MMSYSERR_NOERROR;
        }
        if (!(flags & (MMIO_FINDRIFF | MMIO_FINDLIST | MMIO_FINDCHUNK))) return MMIOERR_CHUNKNOTFOUND;
        // Chunks are padded to an even length.
        uint64_t next = static_cast<uint64_t>(data) + present + (present & 1);
        if (next > end) return MMIOERR_CHUNKNOTFOUND;
        pos = static_cast<DWORD>(next);
    }
}

MMRESULT mmioAscend(HMMIO h, LPMMCKINFO ck, UINT) {
    if (!h || !ck) return MMSYSERR_INVALPARAM;
    // Data at 20 with size 5 gives 20 + 5 + 1 = 26, where the next header starts.
    uint64_t next = static_cast<uint64_t>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
    h->pos = static_cast<DWORD>(std::min<uint64_t>(next, h->size));
    return MMSYSERR_NOERROR;
}
