-- The tour's script: it runs on the senior machine, uses the host's lantern class and sets a timer.
#include "scripts/tour_settings.h"

include("tour")
lantern = TourLantern()
lantern:SetBrightness(LANTERN_BRIGHTNESS)
SAY("made a lantern of brightness " .. lantern:GetBrightness())
lantern:Glow(2)

function OnTourTimer(name)
    SAY("the timer '" .. name .. "' has called back")
end
SetTimer("tour", "OnTourTimer", 100, false, 0)
