#pragma once
// What a save followed by a load gives back of a model, written from the
// image's rules rather than taken from the decoder: names as one printable
// ASCII byte a character ('?' for any other), cut to their field and without
// surrounding blanks; the expression range as the load corrects it; auto-on
// as its cc says. Everything else comes back as it is.
#include "model/model.h"

#include <QString>

namespace bq::fixture {

inline QString storedName(const QString &name, int chars)
{
    QString bytes;
    for (const uint ucs : name.toUcs4())
        bytes += (ucs >= 0x20 && ucs < 0x7F) ? QChar(char16_t(ucs)) : QLatin1Char('?');
    bytes = bytes.left(chars);
    while (bytes.startsWith(QLatin1Char(' ')))
        bytes.remove(0, 1);
    while (bytes.endsWith(QLatin1Char(' ')))
        bytes.chop(1);
    return bytes;
}

inline int storedByte(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

inline Model storedSettings(const Model &model)
{
    Model m = model;
    for (int n = 0; n < MAX4; ++n) {
        IA &ia = m.ias[n];
        ia.name = storedName(ia.name, n < MAX2 ? 4 : 8);
        for (Cmd &c : ia.cmd)
            c = Cmd{storedByte(c.type), storedByte(c.cc), storedByte(c.ch)};
        if (n < MAX2) {
            if (ia.color < 0 || ia.color > 7)
                ia.color = 0;
            if (ia.group < 0 || ia.group > 4)
                ia.group = 0;
        } else {
            // A Pedrin action stores its first slot alone; a type beyond the
            // catalogue reads back as "none".
            for (int s = 1; s < SLOTS; ++s)
                ia.cmd[s] = model.ias[n].cmd[s];
            if (ia.cmd[0].type > 73)
                ia.cmd[0].type = 0;
        }
    }
    for (PageRecord &p : m.pages) {
        p.name = storedName(p.name, 12);
        if (p.color < 0 || p.color > 7)
            p.color = 0;
    }
    Settings &s = m.settings;
    for (int Settings::*f :
         {&Settings::var_exp1_cc, &Settings::var_exp1_ch, &Settings::var_auto1_cc, &Settings::var_auto1_ch,
          &Settings::var_exp1_resend, &Settings::var_exp1_min_cc, &Settings::var_exp1_max_cc,
          &Settings::var_global_preset_offset, &Settings::var_global_reset_steps,
          &Settings::var_global_cc_start_value, &Settings::var_global_long_press, &Settings::var_global_reset_lcd,
          &Settings::var_global_start_page, &Settings::var_global_looper_page, &Settings::var_global_midi_channel,
          &Settings::var_global_start_preset, &Settings::var_global_scenes_cc, &Settings::var_global_exp1_min,
          &Settings::var_global_exp1_max})
        s.*f = storedByte(s.*f);
    s.var_exp1_auto_onoff = s.var_auto1_cc != 0 ? 1 : 0;
    if (s.var_exp1_min_cc > 127)
        s.var_exp1_min_cc = 0;
    if (s.var_exp1_max_cc > 127 || s.var_exp1_max_cc == 0)
        s.var_exp1_max_cc = 127;
    if (s.var_exp1_max_cc < s.var_exp1_min_cc) {
        s.var_exp1_max_cc = 127;
        s.var_exp1_min_cc = 0;
    }
    return m;
}

} // namespace bq::fixture
