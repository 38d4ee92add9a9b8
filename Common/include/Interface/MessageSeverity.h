// How the touch-screen GUI shows a message. Other values pass through
// unchanged. Qt-free, so that the panel drivers can name the kind of a
// message they ask the process to show.
#pragma once

enum class MessageSeverity : int
{
    Information = 0,       // with an OK button
    InformationNC = 6,     // without a button; the caller removes it
    InformationNCProg = 7, // a progress message, without a button
    Error = 13,
};
