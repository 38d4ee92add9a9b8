// The board's output operations: lamps, keys, the text displays and their
// thread, the LCD buttons, the T-bar and joystick commands, the self-test
// and the endpoint reset.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "bpanel/BPanel.h"
#include "platform/Log.h"

namespace
{
// LED number limits by board type; the large boards have none.
constexpr int kSmallKeyboardLastLED = 89;
// Colour commands on the small keyboard stop at a lower LED number than state and brightness
// commands; LEDAllowed uses this limit only when a colour check is asked for.
constexpr int kSmallKeyboardLastColourLED = 86;
constexpr int kSmallCustomLastLED = 15;
constexpr int kSmallTransitionLastLED = 95;

// A group's first LCD button, once a group was set on the board.
constexpr int kGroupOffsets[] = {0, 10, 32, 48};

// Groups are switched only on keyboards whose FPGA is newer than this.
constexpr UINT32 kLastFpgaWithoutGroups = 0x109;
} // namespace

// Lamps and keys.

bool BPanelUSB::LEDAllowed(int number, bool colour, bool brightness)
{
    int limit = -1;
    const char* board = nullptr;
    // The limits are inclusive: on the small custom board LED 15 passes and 16 is refused. A
    // negative number never exceeds a limit, so the whole-board brightness call passes on every
    // board but the LCD one.
    switch (type.load())
    {
    case BOARD_TYPE_SM_KEYBOARD:
        limit = colour ? kSmallKeyboardLastColourLED : kSmallKeyboardLastLED;
        board = "Keyboard";
        break;
    case BOARD_TYPE_SM_CUSTOM:
        limit = kSmallCustomLastLED;
        board = "Custom board";
        break;
    case BOARD_TYPE_SM_TRANSITION:
        limit = kSmallTransitionLastLED;
        board = "Transition board";
        break;
    case BOARD_TYPE_LCD:
        // No LEDs at all; the board brightness refuses quietly.
        if (!brightness || number >= 0)
            DebugPrintf("LED #%d out of range for LCD board\n", number);
        return false;
    // Board types not listed here, the large boards among them, have no limit, so every LED number
    // passes.
    default:
        return true;
    }
    if (number > limit)
    {
        DebugPrintf("LED #%d out of range for %s\n", number, board);
        return false;
    }
    return true;
}

// Writes one LED record and clears the endpoint halt if the write fails. Every LEDControl overload
// comes here only after LEDAllowed has passed the number.
bool BPanelUSB::SendLED(const sLEDControlStructure& record)
{
    return WriteRecords(&record, sizeof record, 1, "LEDControl", true);
}

// Plain state commands are checked against the plain limit, so on the small keyboard LEDs up to 89
// pass.
bool BPanelUSB::LEDControl(int number, eLEDState state)
{
    return LEDAllowed(number, false, false) && SendLED(bpanel::LEDStateRecord(number, state));
}

// Colour commands are checked against the colour limit, so on the small keyboard only LEDs up to
// 86 pass.
bool BPanelUSB::LEDControl(int number, const colorRGBA& colour)
{
    return LEDAllowed(number, true, false) &&
           SendLED(bpanel::LEDColourRecord(number, colour.red, colour.green, colour.blue, colour.alpha));
}

// A negative number addresses the whole board and builds the global brightness record; zero and
// above address one LED.
bool BPanelUSB::LEDControl(int number, UINT8 brightness)
{
    if (!LEDAllowed(number, false, true))
        return false;
    return SendLED(number < 0 ? bpanel::LEDGlobalBrightnessRecord(number, brightness)
                              : bpanel::LEDBrightnessRecord(number, brightness));
}

// Enable and disable send a value of 0. The repeat rate and delay read one int through parameter
// and send it as a UINT32, so a negative int arrives as a large unsigned value. A failed write
// here does not clear the endpoint halt.
bool BPanelUSB::KEYControl(int key, eKEYCommand command, void* parameter)
{
    UINT32 value = 0;
    switch (command)
    {
    case KEY_ENABLE:
    case KEY_DISABLE:
        break;
    case KEY_REPEAT_SET_RATE:
    case KEY_REPEAT_SET_DELAY:
        if (!parameter)
            return false;
        value = static_cast<UINT32>(*static_cast<const int*>(parameter));
        break;
    default:
        DebugPrintf("Unknown command in KEYControl()\n");
        return false;
    }
    const sKEYControlStructure record = bpanel::KeyRecord(key, command, value);
    return WriteRecords(&record, sizeof record, 1, "KEYControl", false);
}

// Text displays.

bool BPanelUSB::HasTextThread() const
{
    // Every board type whose value lies from the small custom board to the LCD board, inclusive,
    // has a text thread. The constructor starts lcdThread on this same test, so QueueText and the
    // thread agree on which boards queue records.
    const int t = type.load();
    return t >= BOARD_TYPE_SM_CUSTOM && t <= BOARD_TYPE_LCD;
}

// A board without a text thread would keep its records for ever: they are
// refused there instead.
bool BPanelUSB::QueueText(const sTextDisplayControlStructure& record)
{
    if (!HasTextThread() || !HasControlChannel())
        return false;
    {
        // The record is copied into the queue under the lock, so the caller's record may go away
        // at once. The signal is sent after the lock is released, and LCDThreadFunction empties
        // the queue in order.
        std::lock_guard<std::mutex> lock(lcdMessageQueueMutex);
        lcdMessageQueue.push_back(record);
    }
    lcdCondition.Signal();
    return true;
}

bool BPanelUSB::TextDisplayWrite(int display, const char* text)
{
    // The text is cut at kTextDisplayChars without needing a NUL past that point. A null text
    // queues an empty write, which still reaches the display.
    const std::string_view chars = text ? std::string_view(text, strnlen(text, kTextDisplayChars)) : "";
    return QueueText(bpanel::TextWriteRecord(display, chars));
}

bool BPanelUSB::TextDisplayControl(int display, eTextDisplayCommand command, void* parameter)
{
    // Commands outside the range from clear to all-pixels-off are refused before anything is
    // queued.
    if (command < TEXT_DISPLAY_CLEAR || command > TEXT_DISPLAY_ALL_PIXELS_OFF)
    {
        DebugPrintf("Bad command 0x%08lX in %s\n", static_cast<unsigned long>(command), "TextDisplayControl");
        return false;
    }
    INT32 param = 0;
    // Only the commands from contrast to move-right read an int through parameter. The others send
    // 0 and ignore parameter, so null is fine for them.
    if (command >= TEXT_DISPLAY_CONTRAST && command <= TEXT_DISPLAY_MOVE_RIGHT)
    {
        if (!parameter)
        {
            DebugPrintf("%s [%d]: param is NULL\n", __FILE__, __LINE__);
            return false;
        }
        param = *static_cast<const int*>(parameter);
    }
    return QueueText(bpanel::TextControlRecord(display, command, param));
}

// Runs on lcdThread until a stop request, a stopped wait or system shutdown. Each record is taken
// off the queue under the lock, but it is written with the lock released, so producers calling
// QueueText never wait on a bus transfer.
void BPanelUSB::LCDThreadFunction()
{
    DebugPrintf("BPanel %s lcdThreadFunction starting.\n", name);
    while (!BThread::CurrentStopRequested())
    {
        // Everything queued goes out before the thread sleeps; a record
        // queued meanwhile leaves the signal set, so the wait returns at once.
        for (;;)
        {
            sTextDisplayControlStructure record;
            {
                std::lock_guard<std::mutex> lock(lcdMessageQueueMutex);
                if (lcdMessageQueue.empty())
                    break;
                record = lcdMessageQueue.front();
                lcdMessageQueue.pop_front();
            }
            // A record that fails is dropped.
            WriteRecords(&record, sizeof record, 1, "lcdThreadFunction", false);
            if (BThread::CurrentStopRequested())
                break;
        }
        // Each Wait is paired with an Unlock, as in the key and timer threads. A kStopped result
        // or a system shutdown ends the loop even if records are still queued.
        const int r = lcdCondition.Wait();
        lcdCondition.Unlock();
        if (r == BCondition::kStopped || BoardSystemShuttingDown())
            break;
    }
    DebugPrintf("BPanel %s lcdThreadFunction() exiting.\n", name);
}

// LCD buttons.

int BPanelUSB::MapButton(int number) const
{
    // Until a group has been set, number is the index itself. After that, the offset of the
    // current group is added: with eLCDButtonRow at 1, button 5 becomes index 15. The result is -1
    // for a current group outside the known range and -2 for an index outside lcdButtons, so
    // callers can log the two cases apart.
    int index = number;
    if (!bGroupNotSetYet)
    {
        if (eLCDButtonRow < eGraphicDisplayGroup_PRGPST || eLCDButtonRow > eGraphicDisplayGroup_AUX)
            return -1;
        index += kGroupOffsets[eLCDButtonRow];
    }
    if (index < 0 || index >= static_cast<int>(lcdButtons.size()))
        return -2;
    return index;
}

bool BPanelUSB::SendButtonPicture(int index)
{
    // The picture is copied into a zero-filled buffer of fixed size, so a smaller button buffer is
    // padded with zeros and a larger one is cut.
    const LCDButton& button = *lcdButtons[static_cast<size_t>(index)];
    UINT8 image[bpanel::kButtonImageBytes] = {};
    std::memcpy(image, button.getBuffer(), std::min(sizeof image, button.getSizeofBuffer()));
    int w = 0, h = 0;
    button.getSize(&w, &h);
    // The board numbers the buttons within the group it shows.
    const int number = index % (static_cast<int>(lcdButtons.size()) / 2);
    // With 32 buttons, index 21 goes out as 21 % 16 = 5; with 20 buttons, index 10 goes out as 0.
    // The image travels as three graphic records in one locked run, and a failed record stops the
    // ones after it.
    sGraphicDisplayControlStructure records[3];
    bpanel::ButtonImageRecords(number, static_cast<UINT8>(w), static_cast<UINT8>(h), image, records);
    return WriteRecords(records, sizeof records[0], 3, "GraphicDisplayControl", false);
}

// Every caller shown holds m_lcdLock. Non-keyboards are refused, and so are keyboards whose
// fpgaRev is at or below kLastFpgaWithoutGroups. The constructor leaves fpgaRev at 0 when it
// cannot read the revision, so such a keyboard never switches groups.
bool BPanelUSB::SetCurrentGroup(eGraphicDisplayGroup group)
{
    if (!IsKeyboard())
    {
        DebugPrintf("GRAPHIC_DISPLAY_SET_CURRENT_GROUP called for non-Keyboard!\n");
        return false;
    }
    if (fpgaRev.load() <= kLastFpgaWithoutGroups)
        return false;
    // Asking again for the group that is already shown sends nothing and succeeds.
    if (!bGroupNotSetYet && group == eLCDButtonRow)
        return true;
    const sGraphicDisplayControlStructure record = bpanel::GraphicGroupRecord(group);
    // A failed write marks the group as not set. MapButton then goes back to plain indices, and
    // the next request is sent whatever group it names.
    if (!WriteRecords(&record, sizeof record, 1, "GraphicDisplayControl", false))
    {
        bGroupNotSetYet = true;
        return false;
    }
    eLCDButtonRow = group;
    bGroupNotSetYet = false;
    return true;
}

bool BPanelUSB::SendGraphicColour(int number, eGraphicDisplayCommand command, const void* parameter)
{
    if (!parameter)
    {
        DebugPrintf("%s [%d]: param is NULL\n", __FILE__, __LINE__);
        return false;
    }
    const auto& colour = *static_cast<const colorRGBA*>(parameter);
    const sGraphicDisplayControlStructure record =
        bpanel::GraphicColourRecord(number, command, colour.red, colour.green, colour.blue, colour.alpha);
    return WriteRecords(&record, sizeof record, 1, "GraphicDisplayControl", true);
}

bool BPanelUSB::GraphicDisplayControl(int number, eGraphicDisplayCommand command, void* parameter)
{
    // Every command runs under m_lcdLock, so button edits and their upload never interleave with
    // the GraphicDisplayWrite overloads.
    if (!HasControlChannel())
        return false;
    std::lock_guard<std::mutex> lock(m_lcdLock);
    // For row colour, number is a row and must be 0 or 1. For every other command it must be below
    // the button count. That check comes before the group offset is added, so MapButton can still
    // refuse the number.
    if (command == GRAPHIC_DISPLAY_ROW_COLOR)
    {
        if (number != 0 && number != 1)
        {
            DebugPrintf("Invalid 'row' argument to %s\n", "GraphicDisplayControl");
            return false;
        }
    }
    else if (number < 0 || number >= static_cast<int>(lcdButtons.size()))
    {
        DebugPrintf("Invalid 'number' argument (%d) to %s\n", number, "GraphicDisplayControl");
        return false;
    }

    // This switch sends the board-level commands directly and returns. The picture commands, and
    // update (which uploads the picture), break out of it and are handled on the mapped button
    // below.
    switch (command)
    {
    case GRAPHIC_DISPLAY_UPDATE:
    case GRAPHIC_DISPLAY_CLEAR:
    case GRAPHIC_DISPLAY_HOME:
    case GRAPHIC_DISPLAY_GOTO:
    case GRAPHIC_DISPLAY_SET_FONT:
    case GRAPHIC_DISPLAY_DIVIDER:
    case GRAPHIC_DISPLAY_CLEAR_TO_EOL:
    case GRAPHIC_DISPLAY_ALL_PIXELS_ON:
    case GRAPHIC_DISPLAY_ALL_PIXELS_OFF:
        break;
    case GRAPHIC_DISPLAY_CONTRAST:
    case GRAPHIC_DISPLAY_BRIGHTNESS:
    case GRAPHIC_DISPLAY_MOVE_UP:
    case GRAPHIC_DISPLAY_MOVE_DOWN:
    case GRAPHIC_DISPLAY_MOVE_LEFT:
    case GRAPHIC_DISPLAY_MOVE_RIGHT: {
        if (!parameter)
        {
            DebugPrintf("%s [%d]: param is NULL\n", __FILE__, __LINE__);
            return false;
        }
        const sGraphicDisplayControlStructure record =
            bpanel::GraphicParamRecord(number, command, *static_cast<const int*>(parameter));
        return WriteRecords(&record, sizeof record, 1, "GraphicDisplayControl", false);
    }
    case GRAPHIC_DISPLAY_COLOR:
    case GRAPHIC_DISPLAY_ROW_COLOR:
        return SendGraphicColour(number, command, parameter);
    case GRAPHIC_DISPLAY_SET_CURRENT_GROUP:
        return SetCurrentGroup(static_cast<eGraphicDisplayGroup>(number));
    default:
        DebugPrintf("Bad command 0x%08lX in %s\n", static_cast<unsigned long>(command), "GraphicDisplayControl");
        return false;
    }

    // The commands on one button's picture.
    const int index = MapButton(number);
    // A result of -1 (unknown current group) is logged here; a result of -2 fails without a log
    // line.
    if (index == -1)
        DebugPrintf("%s [%d]: LCD group #%d not supported\n", __FILE__, __LINE__, static_cast<int>(eLCDButtonRow));
    if (index < 0)
        return false;
    LCDButton& button = *lcdButtons[static_cast<size_t>(index)];
    switch (command)
    {
    // Only update sends anything. The other cases change the stored picture, which reaches the
    // board at the next update or at the next write with redraw set.
    case GRAPHIC_DISPLAY_UPDATE:
        return SendButtonPicture(index);
    case GRAPHIC_DISPLAY_CLEAR:
    case GRAPHIC_DISPLAY_ALL_PIXELS_OFF:
        button.clear();
        return true;
    case GRAPHIC_DISPLAY_HOME:
        button.home();
        return true;
    case GRAPHIC_DISPLAY_GOTO: {
        if (!parameter)
            return false;
        const int at = *static_cast<const int*>(parameter);
        // The low byte of the parameter is the first coordinate and the next byte is the second:
        // 0x0305 calls goTo(5, 3).
        button.goTo(at & 0xFF, (at >> 8) & 0xFF);
        return true;
    }
    case GRAPHIC_DISPLAY_SET_FONT:
        if (!parameter)
            return false;
        button.SetFont(static_cast<const BitmapFont*>(parameter));
        return true;
    case GRAPHIC_DISPLAY_DIVIDER:
        if (!parameter)
            return false;
        button.divider(*static_cast<const UINT8*>(parameter) != 0);
        return true;
    case GRAPHIC_DISPLAY_CLEAR_TO_EOL:
        return button.clearToEOL();
    case GRAPHIC_DISPLAY_ALL_PIXELS_ON:
        button.allPixelsOn();
        return true;
    default:
        return false;
    }
}

// Renders the text into the stored picture and, when redraw is set, uploads it; with redraw false
// the text waits for a later update. The call is refused without a control channel even when
// nothing would be sent.
bool BPanelUSB::GraphicDisplayWrite(int number, const char* text, bool redraw)
{
    if (!HasControlChannel())
        return false;
    std::lock_guard<std::mutex> lock(m_lcdLock);
    const int index = MapButton(number);
    if (index < 0)
    {
        DebugPrintf("Invalid 'number' argument (%d) to %s\n", number, "GraphicDisplayWrite");
        return false;
    }
    if (!RenderButtonText(*lcdButtons[static_cast<size_t>(index)], text))
        return false;
    return redraw ? SendButtonPicture(index) : true;
}

bool BPanelUSB::GraphicDisplayWrite(int number, const BitmapGraphic* bitmap, bool redraw)
{
    if (!HasControlChannel())
        return false;
    std::lock_guard<std::mutex> lock(m_lcdLock);
    const int index = MapButton(number);
    if (index < 0)
    {
        DebugPrintf("Invalid 'number' argument (%d) to %s\n", number, "GraphicDisplayWrite");
        return false;
    }
    // The bitmap is rendered into the stored picture in the same way as text, and it is uploaded
    // only when redraw is set.
    if (!lcdButtons[static_cast<size_t>(index)]->renderBitmap(bitmap))
        return false;
    return redraw ? SendButtonPicture(index) : true;
}

bool BPanelUSB::GraphicDisplayWrite(eGraphicDisplayGroup group, int number, const char* text, bool redraw)
{
    // The group is switched only when redraw is set, and the result of the switch is ignored. If
    // the switch fails or is refused, the write still goes to the button mapped under the current
    // group. The lock is released before the inner call takes it again, since std::mutex is not
    // recursive.
    if (redraw && HasControlChannel())
    {
        std::lock_guard<std::mutex> lock(m_lcdLock);
        SetCurrentGroup(group);
    }
    return GraphicDisplayWrite(number, text, redraw);
}

bool BPanelUSB::GraphicDisplayWrite(eGraphicDisplayGroup group, int number, const BitmapGraphic* bitmap,
                                    bool redraw)
{
    if (redraw && HasControlChannel())
    {
        std::lock_guard<std::mutex> lock(m_lcdLock);
        SetCurrentGroup(group);
    }
    return GraphicDisplayWrite(number, bitmap, redraw);
}

// T-bars and joystick.

bool BPanelUSB::TBarCtrl(int tbar, eTBARCmd command, void* parameter)
{
    // Only transition boards accept T-bar commands. The three simple commands build one record
    // here; the rest are passed to the calibration and position methods, which check their own
    // parameter.
    if (!IsTransition())
    {
        DebugPrintf("Error: TBarCtrl called for non-Transition board\n");
        return false;
    }
    switch (command)
    {
    case TBAR_SET_INTEGRATION_COUNT:
    case TBAR_SET_CONVERSION_BITS:
    case TBAR_CLEAR_LEDS: {
        // Clearing the LEDs takes no value and sends 0; the integration count and conversion bits
        // each need an int through parameter.
        const bool takesValue = command != TBAR_CLEAR_LEDS;
        if (takesValue && !parameter)
            return false;
        const sTBARCtrlStructure record =
            bpanel::TBarRecord(tbar, command, takesValue ? *static_cast<const int*>(parameter) : 0);
        return WriteRecords(&record, sizeof record, 1, "TBarCtrl", false);
    }
    case TBAR_SET_ADJUSTMENTS:
        return TBarSetAdjust(tbar, static_cast<const TBarAdjustment*>(parameter));
    case TBAR_GET_ADJUSTMENTS:
        return TBarGetAdjust(tbar, static_cast<TBarAdjustment*>(parameter));
    case TBAR_SET_HYSTERISIS:
        // A null parameter fails here, before the T-bar is touched.
        return parameter && TBarSetHysterisis(tbar, *static_cast<const int*>(parameter));
    case TBAR_GET_CURRENT_POSITION:
    case TBAR_GET_CURRENT_POSITION_RAW:
        return TBarGetPosition(tbar, command == TBAR_GET_CURRENT_POSITION_RAW, static_cast<int*>(parameter));
    case TBAR_SET_LIMITS:
        return TBarSetLimits(tbar, static_cast<const int*>(parameter));
    case TBAR_SET_BOTTOM:
        return TBarSetBottom(tbar);
    case TBAR_SET_TOP:
        return TBarSetTop(tbar);
    default:
        DebugPrintf("Unknown command %d in TBarCtrl()\n", static_cast<int>(command));
        return false;
    }
}

bool BPanelUSB::JoystickControl(int joystick, eJOYSTICKCommand command, void* parameter)
{
    if (!IsTransition())
    {
        DebugPrintf("Error: JoyStickControl called for non-Transition board\n");
        return false;
    }
    switch (command)
    {
    case JOYSTICK_SET_INTEGRATION_COUNT:
    case JOYSTICK_SET_CONVERSION_BITS: {
        // Both settings need their value through parameter, and JoystickRecord is handed the
        // pointer itself rather than a value read here.
        if (!parameter)
            return false;
        const sJOYSTICKControlStructure record =
            bpanel::JoystickRecord(joystick, command, static_cast<const int*>(parameter));
        return WriteRecords(&record, sizeof record, 1, "JoystickControl", false);
    }
    case JOYSTICK_SET_ADJUSTMENTS:
        return JoyStickSetAdjust(joystick, static_cast<const JoystickAdjustment*>(parameter));
    case JOYSTICK_GET_ADJUSTMENTS:
        return JoyStickGetAdjust(joystick, static_cast<JoystickAdjustment*>(parameter));
    case JOYSTICK_SET_HYSTERISIS: {
        // Two ints: the axis and the value.
        if (!parameter)
            return false;
        const int* axisAndValue = static_cast<const int*>(parameter);
        return JoyStickSetHysterisis(joystick, axisAndValue[0], axisAndValue[1]);
    }
    case JOYSTICK_GET_CURRENT_POSITION:
    case JOYSTICK_GET_CURRENT_POSITION_RAW:
        return JoyStickGetPosition(joystick, command == JOYSTICK_GET_CURRENT_POSITION_RAW,
                                   static_cast<int*>(parameter));
    case JOYSTICK_SET_LIMITS:
        return JoyStickSetLimits(joystick, static_cast<const int*>(parameter));
    case JOYSTICK_RESET_ZERO:
        return JoyStickResetZero(joystick);
    default:
        DebugPrintf("Unknown command in JoystickControl()\n");
        return false;
    }
}

// Self-test and endpoint reset.

bool BPanelUSB::boardTest(eBoardTest test)
{
    // The test number goes out as the diagnostic byte. DeviceControl writes back 1 for a non-zero
    // reply, or 0 when the read fails, so only a verdict of 1 passes.
    if (test != I2C_TEST && test != FPGA_TEST)
    {
        DebugPrintf("Unknown test\n");
        return false;
    }
    UINT8 verdict = test;
    return DeviceControl(PANEL_DO_DIAG_TEST, &verdict) && verdict == 1;
}

bool BPanelUSB::ResetEndpoint(int endpoint)
{
    DebugPrintf("BPanelUSB::ResetEndpoint(%d)\n", endpoint);
    // Endpoint numbers 0 to 15 are accepted. The halt is cleared under boardMutex so it cannot
    // overlap a transfer, and the error is logged after the lock is released.
    if (endpoint < 0 || endpoint > 15)
        return false;
    int r = 0;
    {
        std::lock_guard<BMutex> lock(boardMutex);
        if (!device_handle)
            return false;
        r = device_handle->ClearHalt(static_cast<UINT8>(endpoint));
    }
    if (r != 0)
    {
        DebugPrintf("Clearing the halt of endpoint %d failed, %s\n", endpoint, BoardChannelErrorText(r));
        return false;
    }
    return true;
}
