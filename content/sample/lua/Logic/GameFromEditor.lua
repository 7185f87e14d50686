-- The editor-play entry of the sample content.
GameFromEditor = {}

function GameFromEditor.Init()
    print("GameFromEditor.Init")
end

function GameFromEditor.OnDestroy()
    print("GameFromEditor.OnDestroy")
end
