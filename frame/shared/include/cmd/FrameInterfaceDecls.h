// The frame's seven command-facing interfaces, as the text-command framework
// passes them on without using them. The frame model defines them.
#pragma once

class FrameCmdIF;
class FrameSetIF;
class FrameGetIF;
class FrameXMLIF;
class FrameSetStatusIF;
class FrameGetStatusIF;
