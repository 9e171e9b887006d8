# LV2 metadata fix-ups are added here.
