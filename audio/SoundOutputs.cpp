#include "audio/SoundOutputs.h"

#include "audio/AlsaWaveOut.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace
{

// Plugins ALSA lists beside the devices that only convert what passes
// through them to another device (rates, channel counts, speech filters):
// no place for sound to come out, so not offered.
bool IsConverter(const std::string& Name)
{
    for (const char* Converter :
         {"lavrate", "samplerate", "speexrate", "speex", "upmix", "vdownmix"})
        if (Name == Converter)
            return true;
    return false;
}

std::string TakeHint(void* Hint, const char* Id)
{
    char* Value = snd_device_name_get_hint(Hint, Id);
    std::string Text = Value ? Value : "";
    free(Value);
    return Text;
}

} // namespace

std::vector<TSoundOutput> ListSoundOutputs()
{
    std::vector<TSoundOutput> Outputs;
    QuietAlsaErrors();
    void** Hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &Hints) < 0 || !Hints)
        return Outputs;
    for (void** Hint = Hints; *Hint; ++Hint)
    {
        TSoundOutput Output{TakeHint(*Hint, "NAME"), TakeHint(*Hint, "DESC")};
        const std::string Direction = TakeHint(*Hint, "IOID");
        if (Output.Name.empty() || Output.Name == "null" || Output.Name == "default" ||
            IsConverter(Output.Name) || (!Direction.empty() && Direction != "Output"))
            continue;
        // The description's lines say the card, then the device: one line.
        for (char& C : Output.Description)
            if (C == '\n')
                C = ',';
        if (Output.Description.empty())
            Output.Description = Output.Name;
        Outputs.push_back(std::move(Output));
    }
    snd_device_name_free_hint(Hints);
    return Outputs;
}
