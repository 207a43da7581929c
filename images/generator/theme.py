"""The visual identity in one place: colours, fonts and the maker's wording.

A designer retunes the whole window from here; the family modules only combine these.
"""

FONT_DIR = "/usr/share/fonts/truetype/liberation/"
FONTS = {
    "sans": "LiberationSans-Bold.ttf",
    "narrow": "LiberationSansNarrow-Bold.ttf",
    "serif": "LiberationSerif-Bold.ttf",
    "mono": "LiberationMono-Bold.ttf",
    "mono_regular": "LiberationMono-Regular.ttf",
}

# Machined gunmetal of the front panel.
PANEL = (44, 43, 47)
PANEL_DEEP = (17, 16, 19)
# Printed legends: aged bone white, with brass for the maker's marks.
INK = (205, 196, 174)
INK_DIM = (128, 122, 110)
BRASS = (184, 146, 82)
# Lit things burn amber; warnings are blood red; the reactor glows toxic green.
AMBER = (255, 168, 62)
AMBER_HOT = (255, 228, 170)
BLOOD = (176, 22, 26)
LAMP_RED = (255, 64, 40)
TOXIC = (120, 255, 150)
HAZARD = (232, 178, 28)

# Screen footage tint per mode: cold steel, sepia, sick green.
FOOTAGE_TINT = {
    "grn": ((10, 14, 20), (150, 190, 215)),
    "bte": ((16, 10, 6), (230, 190, 140)),
    "amp": ((4, 14, 8), (150, 235, 160)),
}

MAKER = "VEXMOOR INDUSTRIES"
PRODUCT = "PALIMORA"
SLOGANS = (
    "REACTOR UNSTABLE",
    "PLEASE APPLY SAFETY GEL BEFORE CONTINUING",
    "POWERED BY PEYOTE",
    "DO NOT OPERATE WHILE DREAMING",
)
REFUSAL_WORD = "NOPE"
