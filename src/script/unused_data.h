// A class the application builds and destroys once and nothing else uses.
#pragma once

class CUnusedData {
public:
    virtual ~CUnusedData() = default;
};
