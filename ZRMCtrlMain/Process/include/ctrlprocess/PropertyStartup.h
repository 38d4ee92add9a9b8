// What start-up installs for the menu's property writes and the factory
// set-up: the dispatch behind FrameController, the stored files a factory
// reset deletes (those built so far: the shot boxes, the bus translator, the
// memories and the all-transition groups), and the widescreen walls' share of aux sources and
// transitions (the frame object's hook and the link's mirror model), and
// the menu's panel preferences, resets and locks (to the panel manager of
// the moment, where no other panel entry is installed). The
// destructor removes each entry it installed.
#pragma once

#include <memory>

#include "ctrlprocess/PropertyDispatch.h"

class Frame;

class PropertyStartup
{
public:
    PropertyStartup(Frame* pFrame, FrameProperties::Setup setup);
    ~PropertyStartup();
    PropertyStartup(const PropertyStartup&) = delete;
    PropertyStartup& operator=(const PropertyStartup&) = delete;

    FrameProperties& Properties() { return m_properties; }

private:
    struct Entries;
    Frame* m_pFrame;
    FrameProperties m_properties;
    std::unique_ptr<Entries> m_pEntries;
};
