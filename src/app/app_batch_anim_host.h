// The batch animation's host: the picture archive, the seen flags of the
// system settings and the scene's background layer.
#pragma once

#include "effects/batch_anim.h"

class CAppBatchAnimHost : public CBatchAnimHost {
public:
    CArchive* PictureArchive() override;
    void MarkSeen(const char* pszFile) override;
    void MakeBackground(const char* pszFile) override;
};

CAppBatchAnimHost& AppBatchAnimHost();
