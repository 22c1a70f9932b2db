// The part of a PDF annotation object that the figure model reads: its flags (/F).
#pragma once

class Cpdfannotcom {
public:
    virtual ~Cpdfannotcom() = default;
    int m_flags = 0;
};
