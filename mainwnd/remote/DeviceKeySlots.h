// The 68 key slots of the key panel: command ids, tooltip texts and images
// (file names under "BMP/") as most device types have them. DeviceKeyLayout
// applies the few per-type differences.
#pragma once

#include <array>
#include <string_view>

// Three images (normal, hover, not allowed) for each layout class in the
// order N_VGA, N_QVGA, P_VGA, P_QVGA; for a two-state key the off, off-hover,
// on and on-hover images, two empty names, then the same six again.
using KeyImages = std::array<std::string_view, 12>;

// Gives all four layout classes the same three names, so entry 3*c+k holds name k for class c. For
// example, AllClasses("ch1.bmp", "ch1_a.bmp", "ch1.bmp") puts "ch1_a.bmp" at 1, 4, 7 and 10 and
// "ch1.bmp" at the other eight entries. Every AllClasses row in kKeySlots passes its first name
// again as the third, so the not-allowed image is the normal one.
constexpr KeyImages AllClasses(std::string_view a, std::string_view b, std::string_view c) {
    return {a, b, c, a, b, c, a, b, c, a, b, c};
}
// The VGA triple fills the even classes, N_VGA and P_VGA (entries 0..2 and 6..8), and the QVGA
// triple fills the odd ones, N_QVGA and P_QVGA (3..5 and 9..11), so the N and P classes of one
// resolution share files. Several rows here give a third name of its own, e.g. "stop_n_vga.bmp"
// beside "VGA_stop.bmp".
constexpr KeyImages VgaQvga(std::string_view va, std::string_view vb, std::string_view vc,
                            std::string_view qa, std::string_view qb, std::string_view qc) {
    return {va, vb, vc, qa, qb, qc, va, vb, vc, qa, qb, qc};
}
// Fills entries 0..3, and again 6..9, with the four names and leaves 4, 5, 10 and 11 empty, so the
// three-names-per-class pattern of the other helpers does not hold for these keys. GetKeySlot in
// KeySlots.cpp prefixes only non-empty names, so the four gaps stay empty strings in
// KeySlot::names.
constexpr KeyImages TwoState(std::string_view off, std::string_view offHover, std::string_view on,
                             std::string_view onHover) {
    return {off, offHover, on, onHover, "", "", off, offHover, on, onHover, "", ""};
}
// The arrow and menu keys: one file set per skin ("N_VGA_LEFT.bmp", ...).
constexpr KeyImages PerSkin(std::string_view nv, std::string_view nvo, std::string_view nq,
                            std::string_view nqo, std::string_view pv, std::string_view pvo,
                            std::string_view pq, std::string_view pqo) {
    // Each class gets its own normal and over file, with the normal file repeated as the third
    // image: nv, nvo, nv at 0..2; nq, nqo, nq at 3..5; pv, pvo, pv at 6..8; and pq, pqo, pq at
    // 9..11, so eight names fill twelve entries. The parameters follow the enum order N_VGA,
    // N_QVGA, P_VGA, P_QVGA, and swapping a pair would give one class another class's image.
    return {nv, nvo, nv, nq, nqo, nq, pv, pvo, pv, pq, pqo, pq};
}

// One row of kKeySlots; its position in that array is its slot index 0..67, the index GetKeySlot
// and LayOutKeySlots take.
struct KeySlot_Struct {
    // In every row of kKeySlots this equals wTooltipID, and the 68 values are distinct, so one
    // command id finds exactly one slot. The image sets are not distinct: for example, the
    // "cut4.bmp" set serves the slots with ids 8321, 8271 and 8287, and the sequence set serves
    // 8355 and 8356.
    unsigned short wCommandID; // control and command id
    unsigned short wTooltipID; // string id of the tooltip
    // Twelve names laid out by one of the four helpers above; the helper chosen decides how the
    // entries map to layout classes.
    KeyImages images;
};

inline constexpr std::array<KeySlot_Struct, 68> kKeySlots = {{
    {8250, 8250, AllClasses("ch1.bmp", "ch1_a.bmp", "ch1.bmp")},
    {8251, 8251, AllClasses("ch2.bmp", "ch2_a.bmp", "ch2.bmp")},
    {8252, 8252, AllClasses("ch3.bmp", "ch3_a.bmp", "ch3.bmp")},
    {8253, 8253, AllClasses("ch4.bmp", "ch4_a.bmp", "ch4.bmp")},
    {8254, 8254, AllClasses("ch5.bmp", "ch5_a.bmp", "ch5.bmp")},
    {8255, 8255, AllClasses("ch6.bmp", "ch6_a.bmp", "ch6.bmp")},
    {8256, 8256, AllClasses("ch7.bmp", "ch7_a.bmp", "ch7.bmp")},
    {8257, 8257, AllClasses("ch8.bmp", "ch8_a.bmp", "ch8.bmp")},
    {8258, 8258, AllClasses("ch9.bmp", "ch9_a.bmp", "ch9.bmp")},
    {8259, 8259, AllClasses("ch10.bmp", "ch10_a.bmp", "ch10.bmp")},
    {8260, 8260, AllClasses("ch11.bmp", "ch11_a.bmp", "ch11.bmp")},
    {8261, 8261, AllClasses("ch12.bmp", "ch12_a.bmp", "ch12.bmp")},
    {8262, 8262, AllClasses("ch13.bmp", "ch13_a.bmp", "ch13.bmp")},
    {8263, 8263, AllClasses("ch14.bmp", "ch14_a.bmp", "ch14.bmp")},
    {8264, 8264, AllClasses("ch15.bmp", "ch15_a.bmp", "ch15.bmp")},
    {8265, 8265, AllClasses("ch16.bmp", "ch16_a.bmp", "ch16.bmp")},
    {8322, 8322, AllClasses("Second_Col_pip.bmp", "Second_Col_pip_over.bmp", "Second_Col_pip.bmp")},
    {8321, 8321, AllClasses("cut4.bmp", "cut4_a.bmp", "cut4.bmp")},
    {8271, 8271, AllClasses("cut4.bmp", "cut4_a.bmp", "cut4.bmp")},
    {8272, 8272, AllClasses("cut9.bmp", "cut9_a.bmp", "cut9.bmp")},
    {8273, 8273, AllClasses("cut16.bmp", "cut16_a.bmp", "cut16.bmp")},
    {8280, 8280, AllClasses("Second_Col_pip.bmp", "Second_Col_pip_over.bmp", "Second_Col_pip.bmp")},
    {8281, 8281, AllClasses("Second_Col_pop.bmp", "Second_Col_pop_over.bmp", "Second_Col_pop.bmp")},
    {8282, 8282, AllClasses("Second_Col_71013.bmp", "Second_Col_71013_over.bmp", "Second_Col_71013.bmp")},
    {8283, 8283, AllClasses("Second_Col_auto.bmp", "Second_Col_auto_over.bmp", "Second_Col_auto.bmp")},
    {8319, 8319, AllClasses("Second_Col_esc.bmp", "Second_Col_esc_over.bmp", "Second_Col_esc.bmp")},
    {8285, 8285, AllClasses("Second_Col_vcr.bmp", "Second_Col_vcr_over.bmp", "Second_Col_vcr.bmp")},
    {8286, 8286, AllClasses("Second_Col_live.bmp", "Second_Col_live_over.bmp", "Second_Col_live.bmp")},
    {8287, 8287, AllClasses("cut4.bmp", "cut4_a.bmp", "cut4.bmp")},
    {8288, 8288, AllClasses("Second_Col_freeze.bmp", "Second_Col_freeze_over.bmp", "Second_Col_freeze.bmp")},
    {8291, 8291, AllClasses("2Col_zoom_in.bmp", "2Col_zoom_in_a.bmp", "2Col_zoom_in.bmp")},
    {8292, 8292, AllClasses("2Col_zoom_out.bmp", "2Col_zoom_out_a.bmp", "2Col_zoom_out.bmp")},
    {8289, 8289, AllClasses("2Col_focus_in.bmp", "2Col_focus_in_a.bmp", "2Col_focus_in.bmp")},
    {8290, 8290, AllClasses("2Col_focus_out.bmp", "2Col_focus_out_a.bmp", "2Col_focus_out.bmp")},
    {8313, 8313, AllClasses("2Col_pluse.bmp", "2Col_pluse_a.bmp", "2Col_pluse.bmp")},
    {8314, 8314, AllClasses("2Col_minus.bmp", "2Col_minus_a.bmp", "2Col_minus.bmp")},
    {8323, 8323,
     AllClasses("Second_Col_Power_Reset.bmp", "Second_Col_Power_Reset_over.bmp",
                "Second_Col_Power_Reset.bmp")},
    {8324, 8324, AllClasses("Second_Col_Reboot.bmp", "Second_Col_Reboot_over.bmp", "Second_Col_Reboot.bmp")},
    {8325, 8325, AllClasses("Second_Col_esc.bmp", "Second_Col_esc_over.bmp", "Second_Col_esc.bmp")},
    {8326, 8326, AllClasses("Second_Col_Enter.bmp", "Second_Col_Enter_over.bmp", "Second_Col_Enter.bmp")},
    {8327, 8327,
     VgaQvga("VGA_stop_recording.bmp", "VGA_stop_recording_over.bmp", "VGA_stop_recording.bmp",
             "QVGA_stop_recording.bmp", "QVGA_stop_recording_over.bmp", "QVGA_stop_recording.bmp")},
    {8328, 8328,
     VgaQvga("VGA_recording.bmp", "VGA_recording_over.bmp", "VGA_recording.bmp", "QVGA_recording.bmp",
             "QVGA_recording_over.bmp", "QVGA_recording.bmp")},
    {8220, 8220,
     VgaQvga("VGA_room.bmp", "VGA_room_over.bmp", "zoom_n_vga.bmp", "room.bmp", "room_a.bmp",
             "zoom_n_qvga.bmp")},
    {8222, 8222,
     VgaQvga("VGA_select.bmp", "VGA_select_over.bmp", "select_n_vga.bmp", "select.bmp", "select_a.bmp",
             "select_n_qvga.bmp")},
    {8223, 8223,
     VgaQvga("VGA_lock.bmp", "VGA_lock_over.bmp", "lock_n_vga.bmp", "lock.bmp", "lock_a.bmp",
             "lock_n_qvga.bmp")},
    {8224, 8224,
     VgaQvga("VGA_search.bmp", "VGA_search_over.bmp", "search_n_vga.bmp", "search.bmp", "search_a.bmp",
             "search_n_qvga.bmp")},
    {8225, 8225,
     AllClasses("control_panel_enter.bmp", "control_panel_enter_down.bmp", "control_panel_enter.bmp")},
    {8226, 8226,
     VgaQvga("VGA_stop.bmp", "VGA_stop_over.bmp", "stop_n_vga.bmp", "QVGA_stop.bmp", "QVGA_stop_a.bmp",
             "stop_n_qvga.bmp")},
    {8227, 8227,
     VgaQvga("VGA_recording.bmp", "VGA_recording_over.bmp", "VGA_recording.bmp", "QVGA_recording.bmp",
             "QVGA_recording_over.bmp", "QVGA_recording.bmp")},
    {8228, 8228,
     VgaQvga("VGA_rew.bmp", "VGA_rew_over.bmp", "rew_n_vga.bmp", "QVGA_rew.bmp", "QVGA_rew_a.bmp",
             "rew_n_qvga.bmp")},
    {8229, 8229,
     VgaQvga("VGA_fast.bmp", "VGA_fast_over.bmp", "fast_n_vga.bmp", "QVGA_fast.bmp", "QVGA_fast_a.bmp",
             "fast_n_qvga.bmp")},
    {8230, 8230,
     VgaQvga("VGA_pause.bmp", "VGA_pause_over.bmp", "pause_n_vga.bmp", "QVGA_pause.bmp", "QVGA_pause_a.bmp",
             "pause_n_qvga.bmp")},
    {8231, 8231,
     VgaQvga("VGA_slow.bmp", "VGA_slow_over.bmp", "slow_n_vga.bmp", "QVGA_slow.bmp", "QVGA_slow_a.bmp",
             "slow_n_qvga.bmp")},
    {8232, 8232,
     VgaQvga("VGA_play.bmp", "VGA_play_over.bmp", "play_n_vga.bmp", "QVGA_play.bmp", "QVGA_play_a.bmp",
             "play_n_qvga.bmp")},
    {8240, 8240,
     PerSkin("N_VGA_LEFT.bmp", "N_VGA_LEFT_OVER.bmp", "N_QVGA_LEFT.bmp", "N_QVGA_LEFT_OVER.bmp",
             "P_VGA_LEFT.bmp", "P_VGA_LEFT_OVER.bmp", "P_QVGA_LEFT.bmp", "P_QVGA_LEFT_OVER.bmp")},
    {8241, 8241,
     PerSkin("N_VGA_UP.bmp", "N_VGA_UP_OVER.bmp", "N_QVGA_UP.bmp", "N_QVGA_UP_OVER.bmp", "P_VGA_UP.bmp",
             "P_VGA_UP_OVER.bmp", "P_QVGA_UP.bmp", "P_QVGA_UP_OVER.bmp")},
    {8242, 8242,
     PerSkin("N_VGA_MENU.bmp", "N_VGA_MENU_OVER.bmp", "N_QVGA_MENU.bmp", "N_QVGA_MENU_OVER.bmp",
             "P_VGA_MENU.bmp", "P_VGA_MENU_OVER.bmp", "P_QVGA_MENU.bmp", "P_QVGA_MENU_OVER.bmp")},
    {8243, 8243,
     PerSkin("N_VGA_DOWN.bmp", "N_VGA_DOWN_OVER.bmp", "N_QVGA_DOWN.bmp", "N_QVGA_DOWN_OVER.bmp",
             "P_VGA_DOWN.bmp", "P_VGA_DOWN_OVER.bmp", "P_QVGA_DOWN.bmp", "P_QVGA_DOWN_OVER.bmp")},
    {8244, 8244,
     PerSkin("N_VGA_RIGHT.bmp", "N_VGA_RIGHT_OVER.bmp", "N_QVGA_RIGHT.bmp", "N_QVGA_RIGHT_OVER.bmp",
             "P_VGA_RIGHT.bmp", "P_VGA_RIGHT_OVER.bmp", "P_QVGA_RIGHT.bmp", "P_QVGA_RIGHT_OVER.bmp")},
    {8310, 8310, TwoState("tubro_close.bmp", "tubro_close_over.bmp", "tubro.bmp", "tubro_over.bmp")},
    {8312, 8312, TwoState("ptz_off.bmp", "ptz_off_over.bmp", "ptz_on.bmp", "ptz_on_over.bmp")},
    {8331, 8331,
     TwoState("alarm_enable_close.bmp", "alarm_enable_close_over.bmp", "alarm_enable.bmp",
              "alarm_enable_over.bmp")},
    {8350, 8350, AllClasses("zoom_in_max.bmp", "zoom_in_max_a.bmp", "zoom_in_max.bmp")},
    {8351, 8351, AllClasses("zoom_out_max.bmp", "zoom_out_max_a.bmp", "zoom_out_max.bmp")},
    {8353, 8353, AllClasses("digital_zoom.bmp", "digital_zoom_over.bmp", "digital_zoom.bmp")},
    {8354, 8354, AllClasses("control_panel_set.bmp", "control_panel_set_down.bmp", "control_panel_set.bmp")},
    {8355, 8355, AllClasses("sequence.bmp", "sequence_over.bmp", "sequence.bmp")},
    {8356, 8356, AllClasses("sequence.bmp", "sequence_over.bmp", "sequence.bmp")},
}};
